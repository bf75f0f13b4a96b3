#pragma once

#include <functional>

class QWidget;

// The windows the program creates around the login, filled by the
// subsystems that own them. An empty hook creates nothing.
struct ProgramHooks {
    // The main window, created hidden before the login; it becomes the
    // application's main window and is shown once the login succeeded.
    std::function<QWidget *()> CreateMainWindow;
    std::function<void()> CreateSuburbSearch; // before the login
    std::function<void()> CreateLauncher;     // before the login
    std::function<void()> CreateNoteWindow;   // after a successful login
};
ProgramHooks &programHooks();
