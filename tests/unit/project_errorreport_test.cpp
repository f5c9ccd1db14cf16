/*
 * Checks the text that reportError() hands to a message sink, built either from an ErrorInfo or
 * from a caught exception. The capturing sink keeps the messages so that title and text can be
 * compared, and an upload key made beforehand must come out masked.
 */
#include <gtest/gtest.h>

#include <system_error>

#include "project/ErrorReport.h"
#include "project/UploadKey.h"
#include "project_test_support.h"

using namespace dravona;
using dravona::testing::CapturingSink;

TEST(ProjectErrorReport, FiveLines) {
    CapturingSink sink;
    reportError(sink, "frmDB.Form_Load", ErrorInfo{91, "Object variable not set"});
    reportError(sink, "generals.unicode2html", ErrorInfo{5, ""});
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].title, "Dravona");
    EXPECT_EQ(sink.messages[0].text,
              "An error occurred during program execution.\r\nSub: frmDB.Form_Load\r\nError code: 91\r\n"
              "Error text: Object variable not set\r\nIf you don't know the cause of this error, please use the "
              "above data when reporting the error at " +
                  std::string(supportAddress));
    // An empty error text still keeps its line.
    EXPECT_NE(sink.messages[1].text.find("\r\nError text: \r\n"), std::string::npos);
}

TEST(ProjectErrorReport, CaughtExceptionsAndSecrets) {
    CapturingSink sink;
    std::string key = newSecretUploadKey();
    // ENOENT is 2, and what() of the exception contains the key.
    reportError(sink, "upload.check", std::system_error(ENOENT, std::generic_category(), "key " + key));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("Error code: 2\r\n"), std::string::npos);
    EXPECT_EQ(sink.messages[0].text.find(key), std::string::npos);
    EXPECT_NE(sink.messages[0].text.find("********"), std::string::npos);
    // Keys are remembered beyond the test, so they are dropped here.
    forgetSecrets();
}
