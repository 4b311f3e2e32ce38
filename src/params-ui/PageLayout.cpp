/*
 * Linear lookups over a page layout's extras and label pairs; each returns the first match, else
 * nullptr or -1.
 */
#include "params-ui/PageLayout.h"

namespace pelorane::params_ui {

const ExtraControl* PageLayout::FindExtra(int id) const {
    for (const ExtraControl& extra : extras) {
        if (extra.id == id) return &extra;
    }
    return nullptr;
}

int PageLayout::LabelIdOf(int control) const {
    for (const LabelOf& labelled : labels) {
        if (labelled.control == control) return labelled.label;
    }
    return -1;
}

}  // namespace pelorane::params_ui
