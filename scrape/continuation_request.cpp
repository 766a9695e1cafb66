/*
 * Turns a continuation into the JSON POST that asks for the next page. One client context from
 * ClientOf feeds both the body and the headers, so the version stated in the two places agrees.
 */
#include "scrape/continuation_request.h"

#include "model/continuation.h"
#include "model/site.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kivo {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

PostRequest ContinuationRequest(const Continuation& c) {
    const ClientContext chosen = ClientOf(c);
    QJsonObject client{
        {"clientName", Q(chosen.name)},
        {"clientVersion", Q(chosen.version)},
        {"hl", Q(chosen.hl)},
        {"gl", Q(chosen.gl)},
    };
    QJsonObject body{{"context", QJsonObject{{"client", client}}}, {"continuation", Q(c.token)}};

    PostRequest request;
    // The origin ends without a slash, so api_path has to bring its own.
    request.url = SiteOrigin() + c.api_path + "?prettyPrint=false";
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    // The web client's numeric name is 1.
    request.headers = {"Content-Type: application/json", "X-YouTube-Client-Name: 1",
                       "X-YouTube-Client-Version: " + chosen.version};
    return request;
}

} // namespace kivo
