#include "text/json_reader.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vz {

namespace {

// Builds the document from the parser's events (nlohmann's own parser is iterative; only
// the value tree it builds is deep). Refuses the first array or object beyond the depth
// bound, which ends the parse at once.
class DocumentBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit DocumentBuilder(Json &root) : m_root(root) {}

    bool null() { return place(nullptr); }
    bool boolean(bool v) { return place(v); }
    bool number_integer(number_integer_t v) { return placeNumber(v); }
    bool number_unsigned(number_unsigned_t v) { return placeNumber(v); }
    bool number_float(number_float_t v, const string_t &) { return placeNumber(v); }
    bool string(string_t &v) { return place(std::move(v)); }
    bool binary(binary_t &) { return fail(QStringLiteral("binary value")); }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t &name)
    {
        m_numberLast = false;
        const bool topLevel = m_open.size() == 1;
        Open &top = m_open.back();
        auto &members = *top.value->get_ptr<Json::object_t *>();
        std::size_t at = 0;
        if (const auto found = top.find(members, name)) {
            at = *found;
        } else {
            members.emplace_back(std::move(name), nullptr);
            top.added(members);
            at = members.size() - 1;
        }
        m_slot = &members.begin()[std::ptrdiff_t(at)].second;
        if (topLevel) {
            m_lastMember = at;
            m_lastMemberDone = false;
        }
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string &lastToken, const Exception &ex)
    {
        // A number that ends the text may be the cut-off start of a longer one (unless the
        // text ends inside a string that followed it).
        if (m_numberLast && endsInNumber && lastToken.find('"') == std::string::npos)
            m_lastMemberDone = false;
        return fail(QString::fromUtf8(ex.what()));
    }

    QString error;
    // The text's last character (blanks aside) can belong to a number.
    bool endsInNumber = false;
    // The last member of the top-level object (if any) holds its whole value.
    bool lastMemberDone() const { return m_lastMemberDone; }
    std::size_t lastMember() const { return m_lastMember; }
    Json::object_t *topObject() { return m_root.get_ptr<Json::object_t *>(); }

private:
    // An open array or object, with an index of its keys once it has more than a few:
    // the member list of ordered_json is a vector searched from the front.
    struct Open {
        static constexpr std::size_t kIndexFrom = 16;
        Json *value;
        std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> index;

        std::optional<std::size_t> find(const Json::object_t &members, const std::string &name) const
        {
            if (index) {
                const auto it = index->find(name);
                return it == index->end() ? std::nullopt : std::optional<std::size_t>(it->second);
            }
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members.begin()[std::ptrdiff_t(i)].first == name)
                    return i;
            }
            return std::nullopt;
        }
        // Key views point into the member list, so the index is rebuilt whenever the list
        // moves to new storage (rarely: its capacity doubles).
        void added(const Json::object_t &members)
        {
            if (members.size() < kIndexFrom)
                return;
            if (index && index->size() + 1 == members.size() && indexedData == members.data()) {
                index->emplace(members.back().first, members.size() - 1);
                return;
            }
            index = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
            index->reserve(members.capacity());
            for (std::size_t i = 0; i < members.size(); ++i)
                index->emplace(members.begin()[std::ptrdiff_t(i)].first, i);
            indexedData = members.data();
        }
        const void *indexedData = nullptr;
    };

    template <class Value>
    Json *put(Value &&v)
    {
        if (m_open.empty()) {
            m_root = Json(std::forward<Value>(v));
            return &m_root;
        }
        Json *top = m_open.back().value;
        if (top->is_array()) {
            auto &items = *top->get_ptr<Json::array_t *>();
            items.emplace_back(std::forward<Value>(v));
            return &items.back();
        }
        *m_slot = Json(std::forward<Value>(v));
        return m_slot;
    }
    template <class Value>
    bool place(Value &&v)
    {
        m_numberLast = false;
        put(std::forward<Value>(v));
        if (m_open.size() == 1)
            m_lastMemberDone = true;
        return true;
    }
    template <class Value>
    bool placeNumber(Value v)
    {
        place(v);
        m_numberLast = true;
        return true;
    }
    bool open(Json::value_t type)
    {
        if (m_open.size() >= std::size_t(kJsonMaxDepth))
            return fail(QStringLiteral("nested deeper than %1 levels").arg(kJsonMaxDepth));
        m_numberLast = false;
        m_open.push_back(Open{put(type), nullptr});
        return true;
    }
    bool close()
    {
        m_numberLast = false;
        m_open.pop_back();
        if (m_open.size() == 1)
            m_lastMemberDone = true;
        return true;
    }
    bool fail(const QString &why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

    Json &m_root;
    std::vector<Open> m_open;
    Json *m_slot = nullptr;
    bool m_lastMemberDone = true;
    bool m_numberLast = false;
    std::size_t m_lastMember = 0;
};

bool runParse(const QByteArray &bytes, DocumentBuilder &builder)
{
    qsizetype last = bytes.size() - 1;
    while (last >= 0 && std::string_view(" \t\r\n").find(bytes[last]) != std::string_view::npos)
        --last;
    builder.endsInNumber = last >= 0 && std::string_view("0123456789.eE+-").find(bytes[last]) != std::string_view::npos;
    try {
        return Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &builder);
    } catch (const std::exception &e) {
        builder.error = QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace

std::optional<Json> readJson(const QByteArray &bytes, QString *whyNot)
{
    Json value;
    DocumentBuilder builder(value);
    if (!runParse(bytes, builder)) {
        if (whyNot)
            *whyNot = builder.error.isEmpty() ? QStringLiteral("not JSON") : builder.error;
        return std::nullopt;
    }
    return value;
}

JsonMembers readJsonObjectMembers(const QByteArray &bytes)
{
    JsonMembers result;
    Json value;
    DocumentBuilder builder(value);
    const bool parsed = runParse(bytes, builder);
    Json::object_t *members = builder.topObject();
    if (!members)
        return result;
    // A member whose value was still being read when the fault came is left out.
    if (!parsed && !builder.lastMemberDone() && builder.lastMember() < members->size())
        members->erase(members->begin() + std::ptrdiff_t(builder.lastMember()));
    result.object = std::move(value);
    result.complete = parsed;
    return result;
}

std::optional<Json> readJsonObject(const QByteArray &bytes, QString *whyNot)
{
    auto value = readJson(bytes, whyNot);
    if (value && !value->is_object()) {
        if (whyNot)
            *whyNot = QStringLiteral("the top level is a JSON %1, not an object").arg(QString::fromUtf8(value->type_name()));
        return std::nullopt;
    }
    return value;
}

} // namespace vz
