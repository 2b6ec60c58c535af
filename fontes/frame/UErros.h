#pragma once
// Error kinds of the program. The class name is the kind printed in front of the message
// when an error ends a console run.
#include <QString>
#include <stdexcept>

class EBrimlowError : public std::runtime_error {
public:
    explicit EBrimlowError(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString())
        , FMessage(AMessage)
    {
    }
    const QString& Message() const { return FMessage; }
    virtual const char* Kind() const { return "EBrimlowError"; }

private:
    QString FMessage;
};

#define BRIMLOW_ERROR_KIND(Name)                                                                                       \
    class Name : public EBrimlowError {                                                                                \
    public:                                                                                                            \
        using EBrimlowError::EBrimlowError;                                                                            \
        const char* Kind() const override { return #Name; }                                                            \
    };

// A failed internal consistency check; the message is the check's fixed text.
BRIMLOW_ERROR_KIND(EAssertionFailed)
// Logon, statement or schema failure of the catalogue.
BRIMLOW_ERROR_KIND(ECatalogueError)
// A catalogue statement that waited its limit for another client's lock and gave up.
class ECatalogueBusy : public ECatalogueError {
public:
    using ECatalogueError::ECatalogueError;
    const char* Kind() const override { return "ECatalogueBusy"; }
};
// A local file that cannot be read or written, or a name that would leave the output folder.
BRIMLOW_ERROR_KIND(EFileError)
// A failure reported through WriteErrorAndAbort outside console mode.
BRIMLOW_ERROR_KIND(EAbortError)
// An operation the user cancelled; unwinds silently to the command that started it.
BRIMLOW_ERROR_KIND(EAbort)

// A console run ending at once with a fatal status, its message already written. Not an
// EBrimlowError, so that no handler of errors takes it for one: it unwinds to main, running
// every destructor on the way, and nothing a writer would save at its end is saved.
class EConsoleExit : public std::exception {
public:
    explicit EConsoleExit(int AStatus)
        : FStatus(AStatus)
    {
    }
    int Status() const { return FStatus; }
    const char* what() const noexcept override { return "console run ended with a fatal status"; }

private:
    int FStatus;
};

// Runs AWork, then ASalva, which saves what AWork gathered. ASalva runs after an error too, so
// that an interrupted run leaves what it had; the first error is the one reported. A fatal
// console status saves nothing.
template <class TWork, class TSalva> void ExecutaESalva(TWork&& AWork, TSalva&& ASalva)
{
    try {
        AWork();
    } catch (const EConsoleExit&) {
        throw;
    } catch (...) {
        try {
            ASalva();
        } catch (...) {
        }
        throw;
    }
    ASalva();
}
