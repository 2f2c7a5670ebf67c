#pragma once
// Start-up wiring of the memos: the main window's memo entry points and the data forms' hooks.

#include <QWidget>
#include <functional>

// `principale` gives the main window, owner of the memos it opens (by default the application's
// top-level main window).
void InstallaMemo(std::function<QWidget *()> principale = {});
