#pragma once

class QWidget;

namespace pelorane::shell {

// The seam of tab page 1, "System view": the one place that names its class. Until the
// System view is in the tree the page is plain and the CO2 figure goes nowhere.
QWidget* CreateSystemPage(QWidget* parent);
void ShowCo2OnSystemPage(QWidget* page, float kilograms);

}  // namespace pelorane::shell
