// The launcher: finds out whether the NV1 driver library is installed and
// replaces itself by the matching program from the current folder.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace starter {

using namespace plat::win;

int Lch_WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
BOOL Lch_RegisterClass(HINSTANCE instance);
HWND Lch_CreateWindow(HINSTANCE instance);
BOOL Lch_CountWindows(HWND hwnd, LPARAM counter);
LRESULT Lch_WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// "%s<name>" for a drive root ("C:\", three characters), else "%s\<name>".
std::string Lch_JoinPath(const char* folder, const char* name);

// The program may be started only when it is a regular, executable file in the
// current folder.
bool Lch_IsStartable(const char* fullPath);

}  // namespace starter
