#pragma once
// The identity of a project, table or field while the program runs: a new object gets one that no
// other object of this process had or will have; a copy (MyDB::clone) keeps its source's. It is
// what finds an object again after edits: a name changes with a rename and an address may be given
// to a new object once the old one is deleted. It is never written to a file.
#include <atomic>
#include <cstdint>

namespace dravona {

class ObjectId {
public:
    ObjectId() : value_(next()) {}
    std::uint64_t value() const { return value_; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;

private:
    static std::uint64_t next() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }
    std::uint64_t value_;
};

}  // namespace dravona
