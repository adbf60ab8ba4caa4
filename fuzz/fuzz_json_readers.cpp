// Fuzzes the readers of stored files and server answers: the shared JSON reader, the
// member-by-member reader of stored maps, the read map, the timed-entry merge, the kept
// types of synced keys, the devotional indexes and the preferences file itself.
//
// Mutating small inputs seldom reaches what breaks such readers (nesting a hundred
// thousand levels deep, objects with tens of thousands of members), so the first byte
// picks a generator that builds such documents from the remaining bytes:
//   0 raw bytes        1 deep nesting         2 a wide object (many duplicate keys)
//   3 wide with a deep member in the middle   4 mode 2 or 3 cut at a chosen byte
//   5 the bytes as one read-map value
#include "devotional/devotional_rules.h"
#include "platform/environment.h"
#include "progress/read_map.h"
#include "store/preferences_store.h"
#include "sync/entry_map.h"
#include "sync/synced_keys.h"
#include "text/json.h"
#include "text/json_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Reads parameters from the input; zeros once it runs out.
struct Params {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    uint32_t byte() { return at < size ? data[at++] : 0; }
    uint32_t u16() { return byte() | (byte() << 8); }
    QByteArray rest() const { return QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(size - at)); }
};

QByteArray deep(Params &p, int levels)
{
    QByteArray open, close;
    const uint32_t pattern = p.u16();
    for (int i = 0; i < levels; ++i) {
        const bool object = (pattern >> (i % 16)) & 1;
        open += object ? "{\"k\":" : "[";
        close.prepend(object ? '}' : ']');
    }
    return open + "1" + close;
}

QByteArray member(Params &p, int i)
{
    // Few distinct keys, so duplicates are common; section-like names for the read map.
    const QByteArray key = "stage_0" + QByteArray::number(p.byte() % 4) + "." + QByteArray::number(i % (1 + p.byte()));
    switch (p.byte() % 5) {
    case 0: return "\"" + key + "\":" + QByteArray::number(qint64(p.u16()) * 1000003);
    case 1: return "\"" + key + "\":{\"updated_at\":" + QByteArray::number(p.u16()) + ",\"text\":\"t\"}";
    case 2: return "\"" + key + "\":{\"updated_at\":" + QByteArray::number(p.u16()) + ",\"deleted\":true}";
    case 3: return "\"" + key + "\":\"" + QByteArray::number(p.u16()) + "\"";
    default: return "\"" + key + "\":" + (p.byte() & 1 ? "null" : "1e308");
    }
}

QByteArray wide(Params &p, bool withDeepMember)
{
    const int count = int(p.u16() % 60000) + 1;
    const int deepAt = withDeepMember ? int(p.u16()) % count : -1;
    QByteArray out = "{";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ",";
        if (i == deepAt)
            out += "\"deep\":" + deep(p, 60 + int(p.u16() % 200000));
        else
            out += member(p, i);
    }
    return out + "}";
}

QByteArray generate(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    Params p{data + 1, size - 1};
    switch (data[0] % 6) {
    case 1: return deep(p, 1 + int(p.u16() % 2) * 60 + int(p.u16() % 200000));
    case 2: return wide(p, false);
    case 3: return wide(p, true);
    case 4: {
        QByteArray doc = wide(p, p.byte() & 1);
        doc.truncate(qsizetype(p.u16() * 97) % (doc.size() + 1));
        return doc;
    }
    case 5: return "{\"stage_01.1.1\":" + p.rest() + "}";
    default: return p.rest();
    }
}

// Depth of a value without recursion.
int depthOf(const vz::Json &root)
{
    int deepest = 0;
    std::vector<std::pair<const vz::Json *, int>> todo{{&root, 0}};
    while (!todo.empty()) {
        const auto [value, depth] = todo.back();
        todo.pop_back();
        if (!value->is_structured())
            continue;
        deepest = std::max(deepest, depth + 1);
        for (const auto &child : *value)
            todo.push_back({&child, depth + 1});
    }
    return deepest;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void checkPreferencesFile(const QByteArray &bytes, const std::optional<vz::Json> &parsed)
{
    const QString path = folder().filePath(QStringLiteral("preferences.json"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(bytes);
    }
    vz::PreferencesStore store(path);
    const QStringList keys = store.keys();
    if (parsed && parsed->is_object()) {
        check(std::size_t(keys.size()) == parsed->size(), "every key of a readable file is loaded");
        for (qsizetype i = 0; i < keys.size() && i < 200; ++i)
            check(store.raw(keys[i]).has_value(), "every listed key can be read");
    } else {
        check(keys.isEmpty(), "an unreadable file starts an empty store");
    }
    // Unreadable files are moved aside; keep the folder small.
    for (const QString &name : QDir(folder().path()).entryList(QDir::Files))
        QFile::remove(folder().filePath(name));
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

// The preferences store reaches the environment only for its shared instance, which the
// fuzz target never uses.
vz::Environment &vz::Environment::current()
{
    std::abort();
}

// Environment's key function, so its type information (which UBSan's vptr check in the
// store refers to) exists without the rest of the platform layer. No environment is built.
vz::Environment::~Environment() = default;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    const QByteArray bytes = generate(data, size);

    const std::optional<vz::Json> parsed = vz::readJson(bytes);
    if (parsed) {
        check(depthOf(*parsed) <= vz::kJsonMaxDepth, "depth bound");
        const QByteArray again = QByteArray::fromStdString(parsed->dump());
        check(vz::readJson(again) == parsed, "a dump reads back the same");
    }

    const vz::JsonMembers members = vz::readJsonObjectMembers(bytes);
    check(members.complete == (parsed && parsed->is_object()), "complete only for a readable object");
    if (members.complete)
        check(members.object == *parsed, "complete members are the document");
    check(depthOf(members.object) <= vz::kJsonMaxDepth, "members within the depth bound");

    const vz::readmap::Decoded decoded = vz::readmap::decodeEntries(QString::fromUtf8(bytes));
    check(vz::readmap::decode(vz::readmap::encode(decoded.map)) == decoded.map, "read map round trip");

    const vz::Json merged = vz::entrymap::merge(members.object, members.object);
    check(merged == members.object, "merging a map with itself changes nothing");
    (void)vz::entrymap::merge(vz::Json::object(), members.object);

    (void)vz::synced::fitsKeptType(QStringLiteral("read_map"), vz::Json(bytes.toStdString()));
    (void)vz::devotional::parseLamps(bytes);
    (void)vz::devotional::parseStages(bytes);
    checkPreferencesFile(bytes, parsed);
    return 0;
}
