#pragma once
// The header of a channel page of today's site: its name, handle, subscriber count and the
// tabs of rows it offers.

#include "model/records.h"

#include <QJsonObject>

namespace kivo {

// Empty (no name) for a page that is no channel's, such as the answer to a further page.
ChannelHeader ReadChannelHeader(const QJsonObject& data);

} // namespace kivo
