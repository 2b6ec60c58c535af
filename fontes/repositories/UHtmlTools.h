#pragma once
// Helpers for repositories read over HTTP.
#include <QString>

// The URL with "/" appended unless it already ends with one; an empty text gives "/".
QString IncludeURLDelimiter(const QString& AUrl);
