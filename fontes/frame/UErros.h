#pragma once
// Error kinds of the program. The class name is the kind printed in front of the message
// when an error ends a console run.
#include <QString>
#include <stdexcept>

class EBrimlowError : public std::runtime_error {
public:
    explicit EBrimlowError(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString()), FMessage(AMessage) {}
    const QString& Message() const { return FMessage; }
    virtual const char* Kind() const { return "EBrimlowError"; }

private:
    QString FMessage;
};

#define BRIMLOW_ERROR_KIND(Name)                                                   \
    class Name : public EBrimlowError {                                            \
    public:                                                                        \
        using EBrimlowError::EBrimlowError;                                        \
        const char* Kind() const override { return #Name; }                        \
    };

// A failed internal consistency check; the message is the check's fixed text.
BRIMLOW_ERROR_KIND(EAssertionFailed)
// Logon, statement or schema failure of the catalogue.
BRIMLOW_ERROR_KIND(ECatalogueError)
// A local file that cannot be read or written, or a name that would leave the output folder.
BRIMLOW_ERROR_KIND(EFileError)
// A failure reported through WriteErrorAndAbort outside console mode.
BRIMLOW_ERROR_KIND(EAbortError)
// An operation the user cancelled; unwinds silently to the command that started it.
BRIMLOW_ERROR_KIND(EAbort)
