// The Win32 platform's shared handles and helpers: the program instance, the main window and the
// control bar, the cursors and drawing objects, the window procedures, and the guard that keeps
// every C++ exception inside the window-procedure boundary.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <exception>
#include <new>

#include "core/runtime.h"
#include "port/ports.h"
#include "ui/mapwindow/mainwindow.h"

namespace vmwin {

extern HINSTANCE INSTANCE;
extern HWND MAINWINDOW;
extern HWND CONTROLBAR;
extern HGDIOBJ DRAWOBJ[vm::NDRAWOBJECTS];  // the map's pens and brushes, by vm::DrawObject

// The cursor loaded for a vm::CUR_* id (the arrow for an unknown id).
HCURSOR CURSORHANDLE(int cursorId);
void LOADCURSORS();
// The main window's property holding the id of the map cursor in use.
inline constexpr const char* MAPCURSORPROPERTY = "VelomarkMapCursor";

LRESULT CALLBACK MAINWNDPROC(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK DLGPROC(HWND, UINT, WPARAM, LPARAM);  // the control bar's dialog procedure

// The Win32 ports; INSTALLPORTS puts them in place of the quiet defaults.
vm::MessageBoxPort& MESSAGEBOXPORT();
vm::ControlBarPort& CONTROLBARPORT();
vm::ProgressPort& PROGRESSPORT();
vm::ShellPort& SHELLPORT();
vm::MainWindowPort& MAINWINDOWPORT();
vm::DialogPort& DIALOGPORT();
void INSTALLPORTS();

// Lays the progress bar (when one is open) along the bottom of a client area of this size.
void PLACEPROGRESS(int clientWidth, int clientHeight);

// Ends the process: shows `why` in an "Error" box when given, closes the open files.
[[noreturn]] void ENDPROCESS(const char* why, int code);

// Runs f; a run end or error (or any other exception) ends the process here, so that no C++
// exception crosses a Win32 callback.
template <class F>
auto GUARDED(F&& f) noexcept -> decltype(f()) {
  try {
    return f();
  } catch (const vm::RunError& e) {
    ENDPROCESS(e.what(), e.code);
  } catch (const vm::RunEnd& e) {
    ENDPROCESS(nullptr, e.code);
  } catch (const std::bad_alloc&) {
    ENDPROCESS("Not enough memory to go on.", 3);
  } catch (const std::exception& e) {
    ENDPROCESS(e.what(), 3);
  } catch (...) {
    ENDPROCESS("Unexpected failure.", 3);
  }
}

}  // namespace vmwin
