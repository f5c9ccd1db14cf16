#pragma once
// The one QApplication of the window tests, created on first use.
#include <QApplication>

QApplication& testApplication();
