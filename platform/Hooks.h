// Seams for the two things the core asks of the desktop: a message box and the shell's "open".
// The user interface installs its own message box; tests install answers. Shell open hands the
// target to xdg-open as one argv element, never through a shell, so no character of a URL or
// path can change what runs.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

#include "platform/String.h"

// Button sets (low four bits), icons and default buttons of a message box's style flags.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxHook = std::function<int(const CString& text, const CString& caption, unsigned style)>;

// Shows a message box through the installed hook and returns its answer.
int ShowMessageBox(const CString& text, const CString& caption, unsigned style = MB_OK);
// Installs hook (an empty one restores the default) and returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// The answer of the style's default button: what the default hook returns after logging.
int DefaultMessageBoxAnswer(unsigned style);

using ShellOpenHook = std::function<bool(const std::string& target)>;

// Opens a document, folder or URL (UTF-8) with the desktop's associated program.
bool ShellOpenTarget(const std::string& target);
// Installs hook (an empty one restores the default) and returns the previous one.
ShellOpenHook SetShellOpenHook(ShellOpenHook hook);

// The default hook's work: starts program with argv {program, target} through posix_spawnp and
// returns the child's pid (the caller reaps it), or -1 when it could not be started.
pid_t SpawnShellOpen(const std::string& target, const char* program = "xdg-open");
