#pragma once
// The secret upload key of the installation, which the generated upload script demands before it
// stores a file, and the masking that keeps known secrets out of logs and messages.
#include <ctime>
#include <string>

namespace dravona {

class ProgramSettings;

// A new key: 16 bytes of the operating system's random source as 32 upper-case hex digits.
// Throws std::system_error when the random source fails (never falls back to a weak key).
std::string newSecretUploadKey();

// The key stored in the setting `secretUploadKey`; a new one is made and stored when the setting
// is empty or not a well-formed key (then `made`, when given, is set). The key is remembered for
// masking. When the new key cannot be stored, it is not kept either: the setting keeps its old
// value for this run (so nothing generated carries a key that the next run would not know),
// `made` stays false, `notStored` (when given) says why, and the old value is returned.
std::string ensureSecretUploadKey(ProgramSettings& settings, bool* made = nullptr, std::string* notStored = nullptr);

// Stores `key` as the secret upload key. False when the settings file cannot be written: the
// setting then keeps its old value and `notStored` (when given) says why.
bool storeSecretUploadKey(ProgramSettings& settings, const std::string& key, std::string* notStored = nullptr);

// True for exactly 32 characters of 0-9 and A-F.
bool isWellFormedUploadKey(const std::string& key);

// Secrets that must never appear in a log line, a message or an error text.
void rememberSecret(const std::string& secret);
void forgetSecrets();
// The text with every remembered secret, and the password of every address that carries one
// (scheme://user:password@host), replaced by "********".
std::string maskSecrets(const std::string& text);
// The text with the password of every address that carries one replaced by "********".
std::string maskUrlPasswords(const std::string& text);

// Whole seconds from 1970-01-01 00:00:00 to the local date and time `moment` (-1: now), counted
// on the local clock (not converted to UTC).
long long unixTime(std::time_t moment = -1);
// The number written by a text of "0" and "1" (anything but "1" counts as 0).
double binaryToNumber(const std::string& bits);

}  // namespace dravona
