#pragma once
// Values out of today's page data, read with Qt's JSON classes, as UTF-8 byte strings.

#include <QJsonValue>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kivo {

std::string Utf8(const QString& text);

// The value at a path of object keys; a step of digits into a list takes that element ("0" the
// first). Undefined when a step is missing or cannot be taken.
QJsonValue At(const QJsonValue& value, std::initializer_list<std::string_view> keys);

// A text as the site writes it: a plain string, {"simpleText": ...}, {"content": ...} or
// {"runs": [{"text": ...}, ...]} with the runs joined. Empty for anything else.
std::string Text(const QJsonValue& value);
std::string TextAt(const QJsonValue& value, std::initializer_list<std::string_view> keys);

// A path of steps as At takes them; a field the site keeps in several places has a list of them.
using JsonPath = std::initializer_list<std::string_view>;

// The value at the first path that holds an object or an array, else undefined.
QJsonValue FirstAt(const QJsonValue& value, std::initializer_list<JsonPath> paths);

// The first non-empty text among the paths, tried in order.
std::string FirstTextAt(const QJsonValue& value, std::initializer_list<JsonPath> paths);

// "&" written as "&amp;": a thumbnail's address is kept as the classic markup writes it,
// and FetchFile decodes it.
std::string EscapeAmpersands(std::string_view text);

// From a list of {"url", "width", "height"}: the address whose width is nearest to width
// (the first of equals), with "https:" put in front of a "//host/..." address.
std::string NearestThumbnail(const QJsonValue& list, int width);

} // namespace kivo
