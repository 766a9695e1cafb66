#pragma once
// "Showing results for … Search instead for …" and "Did you mean …" of a search page of
// today's site, which stand in the list among its rows.

#include "model/records.h"

#include <QJsonObject>

namespace kivo {

// Reads the wrapper into correction when it is one of these renderers; true then.
bool ReadSearchCorrection(const QJsonObject& wrapper, SearchCorrection& correction);

} // namespace kivo
