#pragma once
// The check for a newer program version: when it is due, the request to the maker's version
// endpoint and what its answer means.
#include <cstddef>
#include <string>

namespace dravona {

class ProgramSettings;

// -1, 0 or 1 as version a is older than, equal to or newer than b. Versions are compared part by
// part, each dotted part as a whole number (5.10 is newer than 5.9; missing parts count as 0, so
// 5.1 equals 5.1.0). A part's leading digits count; the rest of the part is ignored.
int compareVersions(const std::string& a, const std::string& b);
// The version an answer begins with (after leading white space): digits and the points between
// them, e.g. "5.10.2" of "5.10.2\n"; "" when the text does not begin with a digit.
std::string leadingVersion(const std::string& text);

// Today's day and month as "ddmm" (5 March: "0503"), on the local clock.
std::string todayDayMonth();

// Whether a check is to be made now. Reads CheckForUpdates (stores "1" when missing or empty) and
// LastCheckForUpdates (stores `today` when missing or empty). An automatic check runs only when
// CheckForUpdates is "1" and the last check was not on `today`; a manual one always runs.
bool updateCheckDue(ProgramSettings& settings, bool manual, const std::string& today);

// The address asked: <site>dravona/currentVersion.php?cv=<version>&rnd=<nonce>. The nonce is
// fresh for every request (it only keeps caches from answering), so nothing identifies the machine.
std::string updateCheckUrl(const std::string& site, const std::string& runningVersion);

struct UpdateAnswer {
    enum Kind { Failed, UpToDate, Newer } kind = Failed;
    std::string version;  // the newest version as answered (Newer and UpToDate)
};
// What an answer means. No answer, a status outside 2xx, an empty body or a body that does not
// begin with a version all count as a failed check.
UpdateAnswer interpretUpdateAnswer(bool answered, long status, const std::string& body,
                                   const std::string& runningVersion);

// The most bytes of the version endpoint's answer that the check reads; a longer answer is a
// failed check.
inline constexpr std::size_t maxUpdateAnswerBytes = 4096;
// Makes the request (from any thread; no window events run meanwhile) and interprets it. Gives up
// after `timeoutSeconds`, and on an answer longer than maxUpdateAnswerBytes.
UpdateAnswer requestUpdateInfo(const std::string& site, const std::string& runningVersion, long timeoutSeconds);

// After a check: stores `today` in LastCheckForUpdates when the check got an answer.
void recordUpdateCheck(ProgramSettings& settings, const UpdateAnswer& answer, const std::string& today);

// The texts of the check's messages.
std::string updateNewerText(const std::string& version);
extern const char* const updateTitle;
extern const char* const updateUpToDateText;
extern const char* const updateFailedText;
extern const char* const updateCheckingStatus;

}  // namespace dravona
