/*
 * Takes one upload from its checks to its last file, passing state between the steps through
 * members. load() must come first: it derives the script's address and the folders that the
 * checks, the scan and the log use. doChecks() fills passed_, ran_ and reasons_, which share the
 * index 0 to 6 with the labels and error texts, and goes on to the scan when nothing failed. The
 * body that answers the key check is kept as the remote listing the scan compares against.
 * Transfers run inside files_, which reports back through callbacks set in the constructor, and
 * close() ends the course by raising files_.uploadAborted.
 */
#include "upload/UploadApp.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <vector>

#include "base/TextEscaping.h"
#include "generation/WrittenFiles.h"
#include "project/ErrorReport.h"
#include "project/Http.h"
#include "project/Paths.h"
#include "project/UploadKey.h"
#include "project/UploadLog.h"

namespace dravona {

const char* const projectAppUrlSource = "the project's Application URL, under project properties > Security settings";
// checkLabel() compares the target's source with this text by content, so a caller has to pass
// these very words to get the command-line label.
const char* const commandLineAppUrlSource = "given with --upload on the command line";

const char* const appUrlMissingTitle = "Error: Application URL is not set";
const char* const appUrlMissingText =
    "Please go to the project properties pane and set the Application URL under the Security settings section to "
    "be able to upload this app.";

// The position in this array is the check's number, shared with getCheckErrors(), the checks and
// needs tables in doChecks(), and reasons_. Moving an entry means moving it in all of them.
const std::array<std::string, 7>& getCheckLabels() {
    static const std::array<std::string, 7> labels = {
        "Secret upload key configured in Dravona Preferences",
        "Application URL specified in project properties > Security settings",
        "curl is installed",
        "Application URL is valid",
        "'file-uploader.php' uploaded to your server",
        "'file-uploader.php' is configured with the correct secret upload key",
        "'file-uploader.php' version on the server is up-to-date",
    };
    return labels;
}

const std::array<std::string, 7>& getCheckErrors() {
    // Literals on successive lines without a comma join into one entry. Dropping a comma between
    // two entries would merge them, shift the later texts by one and leave the last one empty, and
    // it would still compile.
    static const std::array<std::string, 7> errors = {
        "Secret upload key not configured. Please configure it in Dravona Preferences > File uploads",
        "Application URL not specified. Please specify it under project properties > Security settings",
        "curl is not installed. Please install the curl library (libcurl) of your system",
        "Application URL is invalid. Please specify a valid https URL under project properties > Security settings",
        "Upload script 'file-uploader.php' not uploaded to your server. Please manually upload it first before "
        "trying automatic uploading",
        "Your server is not configured with the correct secret key. Please manually upload the generated "
        "'file-uploader.php' and retry",
        "'file-uploader.php' version on the server is obsolete. Please manually upload the newly generated "
        "'file-uploader.php' then retry",
    };
    return errors;
}

// regex_match needs the whole answer to fit, so an empty body, an HTML page or "1.2" followed by a
// line break is refused before strtod, which alone would read the leading number and ignore the
// rest. Numerically "1.10" equals "1.1", so it meets that minimum, and "1.9" meets a minimum of
// "1.10".
bool uploaderVersionAccepted(const std::string& answer, const std::string& minimum) {
    static const std::regex version("[0-9]{1,2}\\.[0-9]{1,2}");
    if (!std::regex_match(answer, version)) return false;
    return std::strtod(answer.c_str(), nullptr) >= std::strtod(minimum.c_str(), nullptr);
}

// The scheme is matched in lower case, so an address that spells it in capitals is refused like an
// unknown scheme. For plain HTTP the host is cut out step by step: "user:pw@localhost:8080/app"
// becomes "user:pw@localhost:8080", then "localhost:8080", then "localhost".
bool keyMayTravelTo(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return true;
    if (url.rfind("http://", 0) != 0) return false;
    // Without a path, query or fragment the search returns npos, and npos - 7 is still longer than
    // the rest, so substr takes everything after the scheme.
    std::string authority = url.substr(7, url.find_first_of("/?#", 7) - 7);
    // What stands before the last '@' is user information. Without this step "localhost@other"
    // would be judged by the wrong part, since the connection goes to "other".
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host;
    // An IPv6 host has colons of its own, so it is cut at the closing bracket: "[::1]:8080" gives
    // "[::1]", where cutting at the first colon would leave just "[".
    if (!authority.empty() && authority[0] == '[') host = authority.substr(0, authority.find(']') + 1);
    else host = authority.substr(0, authority.find(':'));
    // Where the name leads, not how it is spelt; the request itself checks the address it reached.
    return resolvesToLoopbackOnly(host);
}

namespace {

// failureReason() compares the whole line with this text to tell a wrong key from the script's
// other refusals; isScriptRefusal() needs just the shorter beginning below.
const char* const keyRefusal = "Access denied! Invalid or missing UPLOAD_KEY";
// How every refusal of file-uploader.php begins: an answer without it is not the script's.
const char* const scriptRefusal = "Access denied! ";

// Whether an answer is file-uploader.php's refusal of a request without a key.
bool isScriptRefusal(const HttpResult& answer) {
    // Both conditions count: a 403 from the web server itself lacks the script's words, and a page
    // that happens to show those words with another status is not a refusal.
    return answer.status == 403 && answerLine(answer.body).rfind(scriptRefusal, 0) == 0;
}

}  // namespace

// The callbacks capture this, so the object has to stay where it was built while files_ can call
// them. The settings and the view are held by reference and must outlive it.
UploadApp::UploadApp(ProgramSettings& settings, UploadView& view, UploadTarget target)
    : settings_(settings), view_(view), target_(std::move(target)) {
    files_.FileProcessed = [this](AppFile& f) { fileProcessed(f); };
    files_.UploadsDone = [this] { uploadsDone(); };
    files_.EntryAdded = [this](const std::string& text, EntryKind kind) { view_.entryAdded(text, kind); };
    files_.eventPump = [this] { view_.pumpEvents(); };
    // The pointer is taken once, here, so the sink that the view returns has to live as long as
    // files_ may report to it.
    files_.errorSink = &view_.errors();
}

UploadApp::~UploadApp() = default;

// The caption is also kept because fileProcessed() builds the next progress caption from it and
// uploadsDone() writes it to the log.
void UploadApp::setCaption(const std::string& caption) {
    caption_ = caption;
    view_.captionChanged(caption);
}

// passed_ starts out all false, so this is false until doChecks() has run.
bool UploadApp::allChecksPassed() const {
    for (bool p : passed_)
        if (!p) return false;
    return true;
}

bool UploadApp::load() {
    if (trimWhitespace(target_.appUrl).empty()) {
        showMessage(view_.errors(), appUrlMissingText, MessageIcon::Exclamation, appUrlMissingTitle);
        return false;
    }
    // close() raises this flag and the later steps return early on it, so a fresh load has to
    // lower it.
    files_.uploadAborted = false;
    rememberSecret(target_.uploadKey);
    // The loop below strips trailing slashes, so "/srv/app//" becomes "/srv/app"; the size test
    // keeps a lone "/" from becoming empty.
    std::string folder = toUnixPath(target_.outputFolder, "/", false);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    files_.appFolder = folder;
    files_.uploadKey = target_.uploadKey;
    uploaderUrl_ = fileUploaderUrl(target_.appUrl);
    files_.uploaderUrl = uploaderUrl_;
    files_.logFolder = target_.outputFolder;
    // An empty string that was set explicitly is kept; the default applies just when the optional
    // holds nothing. value_or evaluates its argument either way, so the folder functions are
    // called even when the target names both places.
    files_.maintenanceNotes = target_.maintenanceNotes.value_or(cacheFolder() + "/upload-maintenance");
    files_.generationRecords = target_.generationRecords.value_or(writtenFilesFolder());

    logUpload(files_.logFolder, uploadLogTime() + ":", false);
    logUpload(files_.logFolder, "Started uploading files from: " + target_.outputFolder, true);
    logUpload(files_.logFolder, "                          to: " + target_.appUrl + "\r\n", true);

    setCaption("Please confirm uploading app");
    view_.startButtonChanged("", false);
    view_.closeButtonChanged("Please wait ...", false);
    for (int i = 0; i < 7; ++i) view_.checkShown(i, CheckState::Pending, checkLabel(i));
    return true;
}

std::string UploadApp::checkLabel(int check) const {
    // The address's check names where the address came from.
    if (check == 1 && target_.appUrlSource == commandLineAppUrlSource) return "Application URL given with --upload on the command line";
    // The index is not range-checked, so callers must keep to 0 to 6.
    return getCheckLabels()[static_cast<size_t>(check)];
}

bool UploadApp::checkSecretUploadKeyExists() { return !target_.uploadKey.empty(); }

bool UploadApp::checkAppUrlExists() { return !target_.appUrl.empty(); }

bool UploadApp::checkCurlInstalled() { return httpClientAvailable(); }

// Passes in one of two ways: the application's own page answers with an accepted status, or the
// upload script refuses a request without a key. An address whose page gives 404 therefore still
// passes when the script beside it answers in its own words.
bool UploadApp::checkAppUrlValid() {
    const std::string& url = target_.appUrl;
    // shown and logged without a password that the address may carry
    const std::string named = maskSecrets(url) + " (" + target_.appUrlSource + ")";
    // keyMayTravelTo() would refuse such an address too, but the reason shown would then speak of
    // plain HTTP instead of the missing scheme.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        reasons_[3] = "The application's address " + named + " does not begin with https:// (or http:// for this machine).";
        return false;
    }
    // The key must not cross the network in the clear: refused here, before anything is sent.
    if (!keyMayTravelTo(url)) {
        reasons_[3] = "Not sent: over plain HTTP the upload key goes only to this machine (a loopback address such as "
                      "localhost or 127.0.0.1), and the application's address " + named +
                      " leads elsewhere. Use its https:// address.";
        return false;
    }
    const std::optional<HttpResult> page = httpGet(url, 20, false, files_.eventPump);
    // A 500 or 403 counts as well: the application may fail or refuse, yet something at this
    // address handles requests.
    if (page && (page->status == 200 || page->status == 500 || page->status == 403)) return true;
    // This request carries no fields, hence no key. Its result also holds the error text that the
    // reasons below need when there is no status.
    HttpRequest request;
    request.url = uploaderUrl_;
    request.timeoutSeconds = 20;
    request.eventPump = files_.eventPump;
    const HttpResult script = curlRequest(request);
    if (isScriptRefusal(script)) return true;
    // Neither the application nor its upload script answered as they do.
    if (script.status == 0)
        reasons_[3] = "The application's address " + named + " did not answer" +
                      (script.error.empty() ? std::string(".") : ": " + maskSecrets(script.error) + ".");
    else
        reasons_[3] = "The application's address " + named +
                      (page ? " answered HTTP " + std::to_string(page->status) : std::string(" did not answer")) +
                      ", and its 'file-uploader.php' HTTP " + std::to_string(script.status) + ": check the address.";
    return false;
}

// The script refuses a request without the key in words of its own: any other answer (a server
// that refuses everything, a page of the application) means it is not there.
bool UploadApp::checkFileUploaderExists() {
    auto answer = httpGet(uploaderUrl_, 20, false, files_.eventPump);
    if (answer && isScriptRefusal(*answer)) return true;
    // An empty optional and a status of 0 both mean that no HTTP answer came; just the second can
    // add an error text.
    if (!answer || answer->status == 0) {
        reasons_[4] = "'file-uploader.php' at " + uploaderUrl_ + " did not answer" +
                      (answer && !answer->error.empty() ? ": " + maskSecrets(answer->error) + "." : std::string("."));
        return false;
    }
    // The answer's line helps to tell causes apart: a 404 with the line "Not Found" reads
    // "answered HTTP 404 (Not Found), not as the script answers".
    const std::string line = answerLine(answer->body);
    reasons_[4] = "Upload script 'file-uploader.php' not found on your server: " + uploaderUrl_ + " answered HTTP " +
                  std::to_string(answer->status) + (line.empty() ? std::string() : " (" + line + ")") +
                  ", not as the script answers. Please manually upload it first before trying automatic uploading";
    return false;
}

// Shared by the key check and the version check. When nothing may be sent, the answer stays in its
// initial state; failureReason() turns that into an empty reason, and failureText() then falls
// back to the check's fixed error text.
bool UploadApp::postKey(bool versionQuery, HttpResult& answer) {
    answer = HttpResult{};
    // Asked again although the address check asked it of appUrl: this is the address the key
    // really goes to, and the checks can also be called singly.
    if (target_.uploadKey.empty() || !keyMayTravelTo(uploaderUrl_)) return false;
    HttpRequest request;
    request.url = uploaderUrl_;
    request.method = "POST";
    request.fields = {{"UPLOAD_KEY", target_.uploadKey, false, true}};
    // The version field makes the request a version query; without it the body of the answer is
    // taken as the listing of remote files.
    if (versionQuery) request.fields.push_back({"version", "1"});
    request.timeoutSeconds = 20;
    request.workFolder = files_.appFolder;
    request.eventPump = files_.eventPump;
    answer = curlRequest(request);
    return answer.ok;
}

std::string UploadApp::failureReason(const HttpResult& answer, bool keyCheck) const {
    std::string reason;
    if (answer.status == 0) {
        if (answer.error.empty()) return "";  // nothing was sent: the check's own text says why
        reason = "The request to 'file-uploader.php' failed: " + answer.error;
    } else {
        // A wrong key: the key check's own text, with what the server answered.
        if (keyCheck && answer.status == 403 && answerLine(answer.body) == keyRefusal)
            return getCheckErrors()[5] + " (the server answered HTTP 403: " + keyRefusal + ")";
        reason = "'file-uploader.php' answered HTTP " + std::to_string(answer.status);
        if (answer.tooLarge) reason += ": " + answer.error;
        else if (const std::string line = answerLine(answer.body); !line.empty()) reason += ": " + line;
    }
    // The server may echo what it was sent, and this text reaches both the view and the log. The
    // key is replaced by 18 asterisks whatever its length, so the length does not show.
    if (!target_.uploadKey.empty()) reason = replaceAll(reason, target_.uploadKey, std::string(18, '*'));
    return maskSecrets(reason);
}

bool UploadApp::checkFileUploaderKeyCorrect() {
    HttpResult answer;
    const bool ok = postKey(false, answer);
    // Kept for checkChangedFiles(). A failure empties it, so a listing from an earlier run is not
    // compared with the local files.
    remoteListing_ = ok ? answer.body : "";
    reasons_[5] = ok ? "" : failureReason(answer, true);
    return ok;
}

bool UploadApp::checkFileUploaderVersion() {
    HttpResult answer;
    const bool answered = postKey(true, answer);
    // An answer with too old or malformed a version leaves the reason empty, so failureText()
    // shows the fixed text about an obsolete script. A request that failed gets its own reason.
    reasons_[6] = answered ? "" : failureReason(answer, false);
    return answered && uploaderVersionAccepted(answer.body, target_.minimumScriptVersion);
}

void UploadApp::doChecks() {
    setCaption("Please wait while checking file uploads' configuration ...");
    view_.closeButtonChanged("Please wait ...", false);
    // The order has to match the labels, the error texts and the needs below, because the loop
    // uses one index for all of them.
    bool (UploadApp::*const checks[7])() = {
        &UploadApp::checkSecretUploadKeyExists, &UploadApp::checkAppUrlExists,
        &UploadApp::checkCurlInstalled,         &UploadApp::checkAppUrlValid,
        &UploadApp::checkFileUploaderExists,    &UploadApp::checkFileUploaderKeyCorrect,
        &UploadApp::checkFileUploaderVersion,
    };
    // The checks each one needs to have passed: the address (and a client to reach it) before the
    // server is asked, the script before it is sent the key, the key before the version is asked.
    static const std::array<std::vector<int>, 7> needs = {{{}, {}, {}, {1, 2}, {3}, {0, 4}, {5}}};
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        // Clears the text of an earlier run, which failureText() would otherwise show in place of
        // the fixed one.
        reasons_[i].clear();
        // The needs have lower indexes than the check itself, so passed_ already holds this run's
        // results; an empty list gives true, so checks 0 to 2 run regardless. Direct needs are
        // enough, because a check that did not run counts as not passed: without curl (2), check 3
        // is skipped, then 4, 5 and 6. A missing key (0) still lets 3 and 4 run, but stops 5 and
        // then 6.
        ran_[i] = std::all_of(needs[i].begin(), needs[i].end(), [this](int n) { return passed_[n]; });
        if (!ran_[i]) {
            passed_[i] = false;
            view_.checkShown(i, CheckState::NotChecked, "Not checked: " + checkLabel(i));
            continue;
        }
        try {
            ok = (this->*checks[i])();
        } catch (const std::exception&) {
            ok = false;  // a check whose request fails in any way reports failure
        }
        passed_[i] = ok;
        view_.checkShown(i, ok ? CheckState::Passed : CheckState::Failed, ok ? checkLabel(i) : failureText(i));
        view_.pumpEvents();
    }
    view_.closeButtonChanged("Please wait ...", true);

    for (int i = 0; i < 7; ++i) {
        logUpload(files_.logFolder, checkLabel(i) + (!ran_[i] ? ": not checked" : passed_[i] ? ": Ok" : ": FAILED"), true);
        if (!passed_[i] && !reasons_[i].empty()) logUpload(files_.logFolder, "    " + reasons_[i], true);
        if (i == 5 && ran_[i]) {
            const std::string command = target_.uploadKey.empty()
                                            ? lastCurlCommand()
                                            : replaceAll(lastCurlCommand(), target_.uploadKey, std::string(18, '*'));
            logUpload(files_.logFolder, "curl command (upload key stripped): " + command, true);
        }
    }

    if (allChecksPassed()) {
        checkChangedFiles();
        return;
    }
    setCaption("Can't upload app files. Please fix the errors below.");
    view_.closeButtonChanged("Close", true);
    logUpload(files_.logFolder, "Uploading aborted due to failed check(s)", true);
}

std::string UploadApp::failureText(int check) const {
    const std::string& reason = reasons_[static_cast<size_t>(check)];
    return reason.empty() ? getCheckErrors()[static_cast<size_t>(check)] : reason;
}

// Needs the listing that the key check stored, so it follows a successful doChecks(). Local hashes
// are taken first, then set against the remote listing, and Changed() gives the number of files to
// send.
void UploadApp::checkChangedFiles() {
    setCaption("Scanning for changed files. Please wait ...");
    view_.closeButtonChanged("Abort", true);
    view_.busyChanged(true);
    logUpload(files_.logFolder, "\r\nRetrieving md5 hashes of local files ...", true);
    const bool scanned = files_.GetLocalMd5Sums();
    logUpload(files_.logFolder, "\r\nChecking remote file md5 hashes ...", true);
    files_.UpdateFromRemote(remoteListing_);
    view_.busyChanged(false);
    // The window may have been closed while events were pumped; the view is then left as it is.
    // This comes before the test of the scan so that an abort is not shown as unreadable files.
    if (files_.uploadAborted) return;

    if (!scanned) {
        // Nothing to compare: saying "up-to-date" here would hide the fault.
        scanFailed_ = true;
        setCaption("Can't read the app files in " + target_.outputFolder + ". Please generate the app, then retry.");
        view_.closeButtonChanged("Close", true);
        return;
    }
    const int changed = files_.Changed();
    // A negative count is shown as 0, and the branch below treats both alike as nothing to send.
    view_.changesFound(std::max(changed, 0));
    if (changed <= 0) {
        // The start button serves as the message here. Clicking it leads to startClicked(), which
        // finds nothing changed and asks the view to close.
        view_.startButtonChanged("All files at " + maskSecrets(target_.appUrl) + " are up-to-date", true);
        view_.closeButtonChanged("Close", true);
        finished_ = true;
        // Every file is in place: a maintenance mode that an earlier upload left on goes off now.
        if (files_.MaintenanceLeftOn()) {
            logUpload(files_.logFolder, "\r\nAn earlier upload left maintenance mode on; every file is in place now.", true);
            // finished_ takes the result of the switch, so when it returns false the upload does
            // not count as finished although no file is left to send.
            finished_ = files_.MaintenanceMode(settings_, false);
        }
        if (target_.unattended) view_.closeRequested();
        else view_.focus(UploadFocus::Start);
        return;
    }
    view_.startButtonChanged(std::to_string(changed) + " changed files detected. Click here to upload to " +
                                 maskSecrets(target_.appUrl),
                             true);
    if (target_.unattended) {
        // Unattended uploads take the same path as a click, so both start the transfer in the same
        // way.
        startClicked();
        return;
    }
    view_.focus(UploadFocus::Start);
}

void UploadApp::startClicked() {
    if (files_.Changed() <= 0) {
        view_.closeRequested();
        return;
    }
    view_.startButtonChanged("", false);
    startUploads(false);
}

void UploadApp::retryClicked() {
    // Hidden for the length of the pass; uploadsDone() shows it again if files still fail.
    view_.retryButtonShown(false);
    startUploads(true);
}

void UploadApp::startUploads(bool failedOnly) {
    // A retry follows an earlier pass, so the flag is lowered first and raised again by
    // uploadsDone() when no file failed.
    finished_ = false;
    view_.listShown();
    // The last four characters, "  0%", are a fixed-width field that fileProcessed() cuts off and
    // replaces. Changing the width here means changing the cut there.
    setCaption("Uploading app files ...  0%");
    view_.closeButtonChanged("Abort file uploading", true);
    logUpload(files_.logFolder, failedOnly ? "\r\nRetrying failed uploads ..." : "\r\nUploading changed files ...", true);
    view_.busyChanged(true);
    // The outcome comes through fileProcessed() and uploadsDone(), not as a return value.
    files_.Upload(settings_, failedOnly);
    view_.busyChanged(false);
}

void UploadApp::fileProcessed(AppFile& file) {
    // Skipped files leave the caption, the list and the log alone; they appear just in the final
    // count.
    if (files_.uploadAborted || file.UploadStatus == "Skipped") return;
    std::string caption = caption_;
    if (caption.size() >= 4) caption.erase(caption.size() - 4);
    // The cut turns "Uploading app files ...  0%" into "Uploading app files ...", and a progress
    // of " 45" then gives "Uploading app files ... 45%". ProgressPercent() has to return three
    // characters for the next cut to fit.
    setCaption(caption + files_.ProgressPercent() + "%");
    std::string last;
    if (file.UploadStatus == "OK") {
        last = file.FilePath() + " (" + file.StatusInfo + ")";
        view_.entryAdded(last, EntryKind::Uploaded);
    } else if (file.UploadStatus == "Failed") {
        const std::string failed = file.FilePath() + " (FAILED)";
        view_.entryAdded(failed, EntryKind::Failed);
        // A failed file gets two log lines: its path here, and the message through the common
        // write at the end.
        logUpload(files_.logFolder, failed, true);
        std::string message = file.ErrorMessage;
        // The shortened message is what the log gets too: one of 200 characters is cut to 170 and
        // ends up 174 long with the " ..." added.
        if (message.size() > 170) message = message.substr(0, 170) + " ...";
        last = "    " + message;
        view_.entryAdded(last, EntryKind::FailedDetail);
    }
    // Stays empty for a status other than "OK" or "Failed", and nothing is logged then.
    if (!last.empty()) logUpload(files_.logFolder, last, true);
}

void UploadApp::uploadsDone() {
    if (files_.uploadAborted) return;
    setCaption("Finished processing " + std::to_string(files_.Count()) + " files!" +
               "  Uploaded: " + std::to_string(files_.numUploaded) + ", Skipped: " +
               std::to_string(files_.numSkipped) + ", Failed: " + std::to_string(files_.numFailed));
    view_.closeButtonChanged("Close", true);
    view_.launchButtonShown(true);
    view_.retryButtonShown(files_.numFailed > 0);
    if (!target_.unattended) view_.beep();
    logUpload(files_.logFolder, "\r\n" + caption_, true);
    // With failures finished_ stays false, as startUploads() set it, and no close is requested,
    // even for an unattended upload.
    if (files_.numFailed == 0) {
        finished_ = true;
        view_.focus(UploadFocus::Launch);
        if (target_.unattended) view_.closeRequested();
    } else {
        view_.focus(UploadFocus::Retry);
    }
}

// The raised flag makes fileProcessed(), uploadsDone() and a scan still under way return without
// touching the view; it stays raised until the next load().
void UploadApp::close() {
    files_.Clear();
    files_.uploadAborted = true;
}

}  // namespace dravona
