#pragma once

class QWidget;

namespace pelorane::shell {

// Tab page 1, "System view": the frame knows the page only through these two calls.
QWidget* CreateSystemPage(QWidget* parent);
void ShowCo2OnSystemPage(QWidget* page, float kilograms);

}  // namespace pelorane::shell
