// SPDX-License-Identifier: GPL-2.0-or-later
// The checks on a URI dropped onto the window.
#include "storage/dropped_file.h"

#include "../../support/privileges.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace vorlax {
namespace {

class DroppedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vorlax-drop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  std::string Make(const std::string& name, int mode = 0644) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << ":00000001FF\n";
    chmod(path.c_str(), mode);
    return path;
  }
  static std::string Uri(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string result = uri ? uri : "";
    g_free(uri);
    return result;
  }
  std::string dir_;
};

TEST_F(DroppedFileTest, ReadableLocalFilesAreLoaded) {
  const std::string plain = Make("a.hex");
  const std::string spaced = Make("my \"best\" file.hex");
  const std::string latin = Make("\xC3\xA9t\xC3\xA9.hex");  // UTF-8 name of "été.hex"
  const struct {
    std::string uri;
    std::string path;
  } cases[] = {
      {Uri(plain), plain},
      {"file://localhost" + plain, plain},
      {Uri(spaced), spaced},
      {Uri(latin), latin},
      {Uri(Make("\xCE\xA9.hex")), dir_ + "/\xCE\xA9.hex"},  // Greek
      {Uri(Make("caf\xE9.hex")), dir_ + "/caf\xE9.hex"},    // bytes that are no UTF-8
      {Uri(Make("notes.txt")), dir_ + "/notes.txt"},        // like "All Files" in the chooser
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    DroppedFile file = CheckDroppedUri(c.uri);
    EXPECT_EQ(file.problem, "");
    EXPECT_EQ(file.path, c.path);
  }
}

TEST_F(DroppedFileTest, EverythingElseSaysWhyInOneLine) {
  const std::string fifo = dir_ + "/pipe.hex";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644),
            0);  // opening it for reading must not hang
  ASSERT_EQ(mkdir((dir_ + "/folder.hex").c_str(), 0755), 0);
  Make("a\n[vorlax]\nPath2vorlax = x.hex");  // a name that would start lines of the settings
  Make("b\r.hex");
  const struct {
    std::string uri;
    std::string problem;
  } cases[] = {
      {"http://example.org/a.hex",
       "Not loaded, not a file on this computer: http://example.org/a.hex"},
      {"http://example.org/%C3%A9t%C3%A9.hex",
       "Not loaded, not a file on this computer: "
       "http://example.org/\xC3\xA9t\xC3\xA9.hex"},
      {"file://elsewhere.example" + dir_ + "/a.hex",
       "Not loaded, not a file on this computer: file://elsewhere.example" + dir_ + "/a.hex"},
      {"not a uri", "Not loaded, not a file on this computer: not a uri"},
      {"", "Not loaded, not a file on this computer: "},
      {Uri(dir_ + "/missing.hex"), "Not loaded, no such file: " + dir_ + "/missing.hex"},
      {Uri(dir_ + "/folder.hex"), "Not loaded, a folder: " + dir_ + "/folder.hex"},
      {Uri(fifo), "Not loaded, not a regular file: " + fifo},
      {"file:///dev/null", "Not loaded, not a regular file: /dev/null"},
      {Uri(dir_ + "/\xD0\x96.hex"), "Not loaded, no such file: " + dir_ + "/\xD0\x96.hex"},
      {Uri(dir_ + "/caf\xE9.hex"),  // shown in its display form
       "Not loaded, no such file: " + dir_ + "/caf\xEF\xBF\xBD.hex"},
      {Uri(dir_ + "/a\n[vorlax]\nPath2vorlax = x.hex"),
       "Not loaded, the name holds a line break: " + dir_ + "/a?[vorlax]?Path2vorlax = x.hex"},
      {"file://" + dir_ + "/a%0A[vorlax]%0APath2vorlax%20=%20x.hex",
       "Not loaded, the name holds a line break: " + dir_ + "/a?[vorlax]?Path2vorlax = x.hex"},
      {Uri(dir_ + "/b\r.hex"), "Not loaded, the name holds a line break: " + dir_ + "/b?.hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    DroppedFile file = CheckDroppedUri(c.uri);
    EXPECT_EQ(file.problem, c.problem);
    EXPECT_EQ(file.path, "");
    EXPECT_EQ(file.problem.find('\n'), std::string::npos);
  }
}

TEST_F(DroppedFileTest, FileArgumentsBecomeTheUrisOfTheirDrop) {
  const std::string plain = Make("a.hex");
  const std::string colon = Make("x:y.hex");  // looks like a URI, but is a file here
  const struct {
    std::string argument;
    std::string uri;
  } cases[] = {
      {"a.hex", Uri(plain)},  // relative: from the start directory
      {"./sub/../a.hex", Uri(dir_ + "/./sub/../a.hex")},
      {plain, Uri(plain)},
      {"x:y.hex", Uri(colon)},
      {"my file #1.hex", Uri(dir_ + "/my file #1.hex")},  // missing: the drop says so
      {"file:///tmp/b.hex", "file:///tmp/b.hex"},         // a launcher's %u
      {"http://example.org/c.hex", "http://example.org/c.hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(FileArgumentUri(c.argument, dir_), c.uri);
  }
  // And the drop's check takes them as it takes a drop.
  EXPECT_EQ(CheckDroppedUri(FileArgumentUri("a.hex", dir_)).path, plain);
  EXPECT_EQ(CheckDroppedUri(FileArgumentUri("missing.hex", dir_)).problem,
            "Not loaded, no such file: " + dir_ + "/missing.hex");
}

// Permissions do not bind root: the check runs in a child that has given up its
// privileges.
TEST_F(DroppedFileTest, AFileTheUserMayNotReadIsRefused) {
  const std::string secret = Make("secret.hex", 0600);
  const bool was_root = geteuid() == 0;
  const int status = test_support::RunUnprivileged([&] {
    if (!was_root) chmod(secret.c_str(), 0);  // not root to begin with: own file, no bits
    DroppedFile file = CheckDroppedUri(Uri(secret));
    const std::string expected = "Not loaded, cannot be read (Permission denied): " + secret;
    return file.path.empty() && file.problem == expected ? 0 : 1;
  });
  ASSERT_NE(status, test_support::kCannotDropPrivileges) << "privileges cannot be dropped here";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace vorlax
