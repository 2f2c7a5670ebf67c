#pragma once
// The main window lives in shell/mainwindow.
#include "shell/mainwindow/main_window.h"
