// A second start on the same data folder raises the first run's window and exits with 0 before
// touching any window or file of the user's.
#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gui/support/GuiHarness.h"
#include "platform/Folders.h"
#include "ui/QuillaryApp.h"
#include "ui/model/SingleInstance.h"

extern char** environ;

namespace {

// Runs the program and waits up to ten seconds for it; its exit code, or -1.
int RunProgram() {
    char* argv[] = {const_cast<char*>(VARNOLT_PROGRAM_EXE), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, VARNOLT_PROGRAM_EXE, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

} // namespace

TEST(SingleInstance, SecondStartLeavesARaiseFileAndExitsWithZero) {
    GuiFolders folders;
    std::string dataFolder;
    int error = 0;
    ASSERT_EQ(GetXdgDataFolder(dataFolder, error), DataFolderStatus::Ok);
    ASSERT_FALSE(theApp.RaiseOtherInstance(dataFolder)); // this process is the first run
    const CInstancePaths paths = GetInstancePaths(dataFolder);
    EXPECT_EQ(paths.folder, folders.Root() + "/runtime/varnolt/");

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(PathExists(paths.raiseFile));
    EXPECT_FALSE(PathExists(dataFolder + "config.ml"));
    EXPECT_FALSE(PathExists(folders.ConfigFolder() + "varnolt.conf"));
    // The first run's timer finds the file and takes it away.
    EXPECT_TRUE(RunUntil([&] { return !PathExists(paths.raiseFile); }, 3000));
}
