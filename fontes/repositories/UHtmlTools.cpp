/*
 * Gives URLs a trailing slash by checking only their last character.
 */
#include "repositories/UHtmlTools.h"

QString IncludeURLDelimiter(const QString& AUrl)
{
    return AUrl.endsWith(QLatin1Char('/')) ? AUrl : AUrl + QLatin1Char('/');
}
