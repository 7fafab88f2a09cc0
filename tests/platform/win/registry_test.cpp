// The window registry's folder and entries: a private folder only, entries written
// where no planted link can lead them, and no stale, planted or foreign entry taken
// for a live window of this user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/support/process.h"

using namespace plat::win;
using namespace testsupport;

namespace {

// When a process started (field 22 of its stat line), as the registry names it.
std::string startOf(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(f, line);
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) rest >> field;
  return field;
}

std::vector<std::string> entriesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
  return out;
}

class WindowRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = plat::settings().registryFolder;
    plat::testing::resetPlatform();
    setFolder(root_.file("windows"));
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "RegistryTest";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
    plat::settings().registryFolder = saved_;
  }
  void setFolder(const std::string& dir) {
    folder_ = dir;
    plat::settings().registryFolder = dir;
  }
  HWND makeWindow(const char* title) {
    HWND w = CreateWindowExA(0, "RegistryTest", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  // The entry a live process of this user (the sleeping child) would have written.
  std::string entryName(int serial = 1) const {
    return std::to_string(other_.pid()) + "-" + startOf(other_.pid()) + "-" + std::to_string(serial);
  }
  void plant(const std::string& name, const std::string& body = "PlantedClass\nPlanted\n") {
    writeFile(folder_ + "/" + name, body);
  }
  bool plantedFound() { return FindWindowA("PlantedClass", "Planted") != nullptr; }

  TempDir root_{"registry"};
  std::string folder_, saved_;
  std::vector<HWND> windows_;
  Child other_{"/bin/sleep", {"sleep", "60"}, RunOptions{}};
};

TEST_F(WindowRegistry, TheFolderIsMadePrivateAndEntriesArePlainFiles) {
  ASSERT_NE(makeWindow("Mine"), nullptr);
  struct stat st {};
  ASSERT_EQ(lstat(folder_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::vector<std::string> names = entriesIn(folder_);
  ASSERT_EQ(names.size(), 1u) << "one entry, no temporary file left";
  ASSERT_EQ(lstat((folder_ + "/" + names[0]).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(readFile(folder_ + "/" + names[0]), "RegistryTest\nMine\n");
  // A live process of this user with a well-made entry is found.
  plant(entryName());
  EXPECT_TRUE(plantedFound());
}

// A folder that is not this user's private one is not used: nothing is written
// into it and nothing in it is believed.
TEST_F(WindowRegistry, AFolderThatIsNotPrivateIsNotUsed) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> make;
  };
  std::vector<Case> cases = {
      {"open to everybody",
       [](const std::string& d) {
         mkdir(d.c_str(), 0700);
         chmod(d.c_str(), 0777);
       }},
      {"open to the group",
       [](const std::string& d) {
         mkdir(d.c_str(), 0700);
         chmod(d.c_str(), 0770);
       }},
      {"a link to a private folder",
       [this](const std::string& d) {
         mkdir(root_.file("elsewhere").c_str(), 0700);
         symlink(root_.file("elsewhere").c_str(), d.c_str());
       }},
      {"a file", [](const std::string& d) { writeFile(d, ""); }},
  };
  if (getuid() == 0) {
    // Only root can give a folder to another user.
    cases.push_back({"another user's", [](const std::string& d) {
                       mkdir(d.c_str(), 0700);
                       ASSERT_EQ(chown(d.c_str(), 65534, 65534), 0);
                     }});
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setFolder(root_.file("case" + std::to_string(n++)));
    c.make(folder_);
    struct stat st {};
    if (stat(folder_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) plant(entryName());
    const size_t before = std::filesystem::is_directory(folder_) ? entriesIn(folder_).size() : 0;
    EXPECT_FALSE(plantedFound());
    ASSERT_NE(makeWindow("Mine"), nullptr) << "the program starts all the same";
    if (std::filesystem::is_directory(folder_)) {
      EXPECT_EQ(entriesIn(folder_).size(), before) << "nothing written";
    }
  }
}

TEST_F(WindowRegistry, OnlyAPlainEntryOfALiveProcessOfThisUserCounts) {
  Child gone("/bin/true", {"true"}, RunOptions{});
  ASSERT_EQ(gone.wait(10), 0);
  const std::string goneEntry = std::to_string(gone.pid()) + "-1-1";
  writeFile(root_.file("real-entry"), "PlantedClass\nPlanted\n");
  struct Case {
    const char* what;
    std::function<std::string()> plant;  // the entry's name
    bool swept;                          // the registry removes it
  };
  std::vector<Case> cases = {
      {"the process is gone", [&] { plant(goneEntry); return goneEntry; }, true},
      {"another start time: the id was reused",
       [&] {
         std::string name = std::to_string(other_.pid()) + "-12345-1";
         plant(name);
         return name;
       },
       true},
      {"no process id", [&] { plant("x-1-1"); return std::string("x-1-1"); }, true},
      {"a link to an entry elsewhere",
       [&] {
         symlink(root_.file("real-entry").c_str(), (folder_ + "/" + entryName()).c_str());
         return entryName();
       },
       false},
      {"a named pipe",
       [&] {
         mkfifo((folder_ + "/" + entryName()).c_str(), 0600);
         return entryName();
       },
       false},
      {"a folder",
       [&] {
         mkdir((folder_ + "/" + entryName()).c_str(), 0700);
         return entryName();
       },
       false},
      {"far too large",
       [&] {
         plant(entryName(), "PlantedClass\nPlanted\n" + std::string(10000, ' '));
         return entryName();
       },
       false},
  };
  if (getuid() == 0) {
    cases.push_back({"a file of another user",
                     [&] {
                       plant(entryName());
                       chown((folder_ + "/" + entryName()).c_str(), 65534, 65534);
                       return entryName();
                     },
                     false});
  } else {
    // Process 1 belongs to root: its entry cannot be one this user's program wrote.
    cases.push_back({"a process of another user",
                     [&] {
                       std::string name = "1-" + startOf(1) + "-1";
                       plant(name);
                       return name;
                     },
                     false});
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setFolder(root_.file("case" + std::to_string(n++)));
    ASSERT_NE(makeWindow("Mine"), nullptr);  // makes the folder
    const std::string name = c.plant();
    EXPECT_FALSE(plantedFound());
    struct stat st {};
    EXPECT_EQ(lstat((folder_ + "/" + name).c_str(), &st) != 0, c.swept);
  }
  EXPECT_EQ(readFile(root_.file("real-entry")), "PlantedClass\nPlanted\n");
}

// Links planted where the registry writes its own entry lead nowhere: the entry is
// made as a file of its own and renamed into place, and the files the links name
// are untouched.
TEST_F(WindowRegistry, PlantedLinksAreNotFollowedWhenAnEntryIsWritten) {
  // The name of this process's next entries, from the entry of a first window.
  DestroyWindow(makeWindow("First"));
  windows_.clear();
  ASSERT_TRUE(entriesIn(folder_).empty());
  HWND probe = makeWindow("Probe");
  const std::vector<std::string> first = entriesIn(folder_);
  ASSERT_EQ(first.size(), 1u);
  const std::string prefix = first[0].substr(0, first[0].rfind('-') + 1);
  const int serial = std::stoi(first[0].substr(prefix.size()));
  DestroyWindow(probe);
  windows_.clear();
  const std::string victim = root_.file("victim");
  writeFile(victim, "precious");
  for (int next = serial + 1; next <= serial + 5; ++next) {
    const std::string name = prefix + std::to_string(next);
    symlink(victim.c_str(), (folder_ + "/" + name).c_str());
    symlink(victim.c_str(), (folder_ + "/." + name + "." + std::to_string(getpid()) + ".tmp").c_str());
  }
  HWND w = makeWindow("Mine");
  ASSERT_NE(w, nullptr);
  SetWindowTextA(w, "Renamed");  // written again
  EXPECT_EQ(readFile(victim), "precious");
  int plain = 0;
  for (const std::string& name : entriesIn(folder_)) {
    struct stat st {};
    ASSERT_EQ(lstat((folder_ + "/" + name).c_str(), &st), 0);
    if (S_ISREG(st.st_mode)) {
      ++plain;
      EXPECT_EQ(readFile(folder_ + "/" + name), "RegistryTest\nRenamed\n");
    }
  }
  EXPECT_EQ(plain, 1);
}

}  // namespace
