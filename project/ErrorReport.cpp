/*
 * Turns failures into messages and hands them to an ErrorSink. trapFailure and errorInfoOf reduce
 * an exception to an ErrorInfo, and the report functions put it into words. Their messages all end
 * in the showMessage overload that takes a Message, which masks text and title before the sink
 * sees them; calling a sink's show directly skips that masking.
 */
#include "project/ErrorReport.h"

#include <iostream>
#include <system_error>

#include "project/UploadKey.h"

namespace dravona {

const char* const programTitle = "Dravona";
const char* const supportAddress = "https://dravona.example/support";

void StderrErrorSink::show(const Message& message) {
    std::string text = message.text;
    // One line per line of the message, without the CR of CR LF.
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR is dropped only when an LF follows, so a lone CR or one ending the text stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        clean += text[i];
    }
    std::cerr << (message.title.empty() ? programTitle : message.title) << ": " << clean << std::endl;
}

ErrorSink& standardErrorSink() {
    static StderrErrorSink sink;
    return sink;
}

void showMessage(ErrorSink& sink, const Message& message) {
    Message masked = message;
    masked.text = maskSecrets(message.text);
    masked.title = maskSecrets(message.title);
    // Filled in after masking, so a sink called from here gets a title even when the caller gave
    // none.
    if (masked.title.empty()) masked.title = programTitle;
    sink.show(masked);
}

void showMessage(ErrorSink& sink, const std::string& text, MessageIcon icon, const std::string& title) {
    showMessage(sink, Message{title, text, icon});
}

ErrorInfo errorInfoOf(const std::exception& e) {
    // Classes derived from std::system_error match too, such as std::filesystem::filesystem_error,
    // and give their own code's value.
    if (auto* se = dynamic_cast<const std::system_error*>(&e)) return {se->code().value(), se->what()};
    return {0, e.what()};
}

std::string errorReportText(const std::string& where, const ErrorInfo& error) {
    return "An error occurred during program execution.\r\n"
           "Sub: " + where + "\r\n"
           "Error code: " + std::to_string(error.code) + "\r\n"
           "Error text: " + error.text + "\r\n"
           "If you don't know the cause of this error, please use the above data when reporting the error at " +
           supportAddress;
}

void reportError(ErrorSink& sink, const std::string& where, const ErrorInfo& error) {
    showMessage(sink, Message{programTitle, errorReportText(where, error), MessageIcon::Information});
}

void reportError(ErrorSink& sink, const std::string& where, const std::exception& error) {
    reportError(sink, where, errorInfoOf(error));
}

void reportGeneratorError(ErrorSink& sink, const std::string& generator, const ErrorInfo& error, MessageIcon icon) {
    showMessage(sink, "Error " + std::to_string(error.code) + ":\r\n" + error.text + "\r\nThis error took place while executing " +
                    generator + ".",
                icon);
}

std::optional<ErrorInfo> trapFailure(const std::function<void()>& work) {
    try {
        work();
        return std::nullopt;
    } catch (const std::exception& e) {
        // The text is copied into the ErrorInfo here, because the exception may be destroyed once
        // this handler ends.
        return errorInfoOf(e);
    } catch (...) {
        return ErrorInfo{0, "Unknown error"};
    }
}

}  // namespace dravona
