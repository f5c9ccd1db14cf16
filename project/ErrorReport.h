#pragma once
// The common error report and the message boxes of the core. The core never shows a window itself:
// it hands every message to the error sink it was given. Unattended runs print to standard error;
// the desktop hands over a sink that shows a message box.
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace dravona {

enum class MessageIcon { Information, Exclamation, Critical };

struct Message {
    std::string title;  // empty: the program's title
    std::string text;   // lines joined by CR LF
    MessageIcon icon = MessageIcon::Information;
};

class ErrorSink {
public:
    virtual ~ErrorSink() = default;
    virtual void show(const Message& message) = 0;
};

// Writes "<title>: <text>" to standard error.
class StderrErrorSink : public ErrorSink {
public:
    void show(const Message& message) override;
};

// A sink without state of its own that writes to standard error, for whoever reports before (or
// without) being handed a sink.
ErrorSink& standardErrorSink();

// Shows a message through `sink`, with any known secret masked out of its text.
void showMessage(ErrorSink& sink, const Message& message);
void showMessage(ErrorSink& sink, const std::string& text, MessageIcon icon = MessageIcon::Information,
                 const std::string& title = {});

// The error being handled: its number and description.
struct ErrorInfo {
    long code = 0;
    std::string text;
};

// Number and description of a caught exception (the errno value of a std::system_error, else 0).
ErrorInfo errorInfoOf(const std::exception& e);

extern const char* const programTitle;   // "Dravona"
extern const char* const supportAddress;

// The five lines of the common report, joined by CR LF.
std::string errorReportText(const std::string& where, const ErrorInfo& error);

// The common report of an unexpected run-time error: `where` names the failing place
// ("frmDB.Form_Load", "generals.unicode2html", "openProject(\"x.vnx\")").
void reportError(ErrorSink& sink, const std::string& where, const ErrorInfo& error);
void reportError(ErrorSink& sink, const std::string& where, const std::exception& error);

// The report of a file generator: "Error <n>:", the text, and "This error took place while
// executing <generator>.".
void reportGeneratorError(ErrorSink& sink, const std::string& generator, const ErrorInfo& error,
                          MessageIcon icon = MessageIcon::Exclamation);

// The one trap of the generation run: runs `work` and answers nothing when it succeeded, else what
// it threw as data (an exception of no known kind as error 0, "Unknown error"). Whoever traps
// decides how the failure is reported and counted.
std::optional<ErrorInfo> trapFailure(const std::function<void()>& work);

}  // namespace dravona
