#include "shell/SystemPage.h"

#include <QWidget>

namespace pelorane::shell {

QWidget* CreateSystemPage(QWidget* parent) { return new QWidget(parent); }

void ShowCo2OnSystemPage(QWidget* page, float kilograms) {
    (void)page;
    (void)kilograms;
}

}  // namespace pelorane::shell
