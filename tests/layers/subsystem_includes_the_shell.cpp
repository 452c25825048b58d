// Must not compile: a subsystem never sees the shell.
#include "mainwindow/MainWindow.h"
