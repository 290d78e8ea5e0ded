#pragma once

#include "model/records.h"

#include <QByteArray>

namespace velmora {

// The operator's sites from a login answer: the array under "sites", each element's "id", "site" and
// the "department" of every element of its "departments", in answer order. A missing key, an answer
// that is not a JSON object or an element of the wrong kind throws AnswerError.
TSitesArray ParseSites(const QByteArray &answer);

} // namespace velmora
