#include <gtest/gtest.h>

#include "project/MD5.h"
#include "project_test_support.h"

using namespace dravona;
using dravona::testing::TempDir;
using dravona::testing::writeFile;

TEST(ProjectMD5, Rfc1321Vectors) {
    struct Case { std::string in, digest; } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5Hex(c.in), c.digest) << c.in;
}

TEST(ProjectMD5, PaddingBoundaries) {
    // Digests of runs of "a", computed independently (md5sum).
    struct Case { size_t n; const char* digest; } cases[] = {
        {55, "EF1772B6DFF9A122358552954AD0DF65"}, {56, "3B0C8AC703F828B04C6C197006D17218"},
        {57, "652B906D60AF96844EBD21B674F35E93"}, {63, "B06521F39153D618550606BE297466D5"},
        {64, "014842D480B571495A4A0363793F7367"}, {119, "8A7BD0732ED6A28CE75F6DABC90E1613"},
        {120, "5F61C0CCAD4CAC44C75FF505E1F1E537"}, {121, "F6ACFCA2D47C87F2B14CA038234D3614"},
    };
    for (auto c : cases) EXPECT_EQ(md5Hex(std::string(c.n, 'a')), c.digest) << c.n;
}

TEST(ProjectMD5, FilesAndPieces) {
    TempDir dir;
    struct Case { size_t n; } sizes[] = {{0}, {64}, {128}, {70000}};
    for (auto c : sizes) {
        std::string bytes;
        for (size_t i = 0; i < c.n; ++i) bytes += static_cast<char>(i * 7 % 256);
        writeFile(dir / "f", bytes);
        EXPECT_EQ(MD5Class().DigestFileToHexStr(dir / "f"), md5Hex(bytes)) << c.n;
        // Fed in uneven pieces, the digest is the same.
        MD5Class m;
        for (size_t i = 0; i < bytes.size(); i += 13) m.MD5Update(bytes.data() + i, std::min<size_t>(13, bytes.size() - i));
        m.MD5Final();
        EXPECT_EQ(m.GetValues(), md5Hex(bytes)) << c.n;
    }
    EXPECT_THROW(MD5Class().DigestFileToHexStr(dir / "missing"), std::system_error);
}

TEST(ProjectMD5, InitialStateAndRotate) {
    MD5Class m;
    EXPECT_EQ(m.RegisterA(), "1732584193");
    EXPECT_EQ(m.RegisterB(), "-271733879");
    EXPECT_EQ(m.RegisterC(), "-1732584194");
    EXPECT_EQ(m.RegisterD(), "271733878");
    EXPECT_EQ(m.GetValues(), "0123456789ABCDEFFEDCBA9876543210");
    uint32_t value = 0x80000001;
    int32_t bits = 33;
    EXPECT_EQ(MD5Class::LongLeftRotate(value, bits), 0x00000003u);
    EXPECT_EQ(value, 0x00000003u);
    EXPECT_EQ(bits, 1);
}
