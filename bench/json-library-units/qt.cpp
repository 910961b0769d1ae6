// One translation unit that writes and parses a small document with Qt Core's QJsonDocument:
// what the library costs a build (scripts/json-library-build-cost.sh).
#include <QByteArray>
#include <QJsonDocument>

#include <string>

std::string RoundTrip(const std::string& in)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(in), &error);
    return error.error ? std::to_string(error.offset) : document.toJson(QJsonDocument::Compact).toStdString();
}
