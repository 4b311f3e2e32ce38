#pragma once

#include <QString>

namespace pelorane::params_ui {

// Texts of the parameter dialog that are the front end's own, each in one place.

// "Reading 5 of 14": the requests of a page's first read answered, of those it sends.
QString ReadingText(int done, int planned);
// The first read did not end: the inverter left the request after `done` unanswered.
QString ReadFailedText(int done, int planned);

}  // namespace pelorane::params_ui
