#include "startup_data.h"

#include <ctime>
#include <fstream>
#include <set>
#include <stdexcept>

namespace scanvo::gateway {

namespace {

constexpr const char* staticPrefix = "/static/";

void requireText(const nlohmann::json& value, const std::string& where) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items())
            requireText(member, where + "." + key);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            requireText(value[i], where + "[" + std::to_string(i) + "]");
    } else if (!value.is_string()) {
        throw std::runtime_error(where + " must be text (the app reads every value as text, numbers too)");
    }
}

void prefixStatic(nlohmann::json& value, const std::string& origin) {
    if (value.is_structured()) {
        for (auto& member : value)
            prefixStatic(member, origin);
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.rfind(staticPrefix, 0) == 0)
            value = origin + text;
    }
}

// "+<n>d", "+<n>h" or "+<n>m": an offset from now; anything else is taken as written.
bool relativeOffset(const std::string& text, std::chrono::seconds& offset) {
    if (text.size() < 3 || text.front() != '+')
        return false;
    const std::string digits = text.substr(1, text.size() - 2);
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long long n = std::stoll(digits);
    switch (text.back()) {
    case 'd':
        offset = std::chrono::seconds(n * 86400);
        return true;
    case 'h':
        offset = std::chrono::seconds(n * 3600);
        return true;
    case 'm':
        offset = std::chrono::seconds(n * 60);
        return true;
    default:
        return false;
    }
}

void validateNews(const nlohmann::json& data) {
    if (!data.contains("PopupNews") || !data.at("PopupNews").is_array())
        throw std::runtime_error("\"PopupNews\" must be a list (it may be empty)");
    std::set<std::string> ids;
    for (const auto& item : data.at("PopupNews")) {
        for (const char* key : {"id", "title", "body", "imageurl", "expdate", "url"}) {
            if (!item.is_object() || !item.contains(key))
                throw std::runtime_error(std::string("every news item needs \"") + key + "\"");
        }
        if (!ids.insert(item.at("id").get<std::string>()).second)
            throw std::runtime_error("news id " + item.at("id").get<std::string>() + " is used twice");
    }
}

void validateRequired(const nlohmann::json& data) {
    for (const char* key : {"WaitText", "ConvertPageAds"}) {
        if (!data.contains(key) || !data.at(key).is_array() || data.at(key).empty())
            throw std::runtime_error(std::string("\"") + key + "\" must be a list with at least one element");
    }
    for (const char* key : {"WindowsMinimumVersion", "WindowsLastVersion", "FreeConvertDelay"}) {
        if (!data.contains(key))
            throw std::runtime_error(std::string("\"") + key + "\" is missing");
        const std::string text = data.at(key).get<std::string>();
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
            throw std::runtime_error(std::string("\"") + key + "\" must be a decimal number written as text");
    }
}

} // namespace

std::string formatLocalTime(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

StartupData StartupData::load(const std::string& file, const std::string& publicOrigin,
                              const std::string& translateUrlOverride) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the startup data " + file);
    StartupData result;
    try {
        result.m_data = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("startup data " + file + " is not JSON: " + e.what());
    }
    nlohmann::json& data = result.m_data;
    if (!data.is_object())
        throw std::runtime_error("startup data " + file + " must be a JSON object");
    requireText(data, "startup data");
    validateRequired(data);
    validateNews(data);

    if (!translateUrlOverride.empty())
        data["TranslateUrl"] = translateUrlOverride;
    const std::string translateUrl = data.value("TranslateUrl", std::string());
    // Translation is offered only when there is somewhere to send it.
    data["TranslateService"] = translateUrl.empty() ? "disable" : "enable";
    data["TranslateUrl"] = translateUrl;
    if (!data.contains("Status"))
        data["Status"] = "Active";
    prefixStatic(data, publicOrigin);
    result.m_freeConvertDelay =
        std::chrono::seconds(std::stoll(data.at("FreeConvertDelay").get<std::string>()));
    return result;
}

nlohmann::json StartupData::answer(const std::string& uuid, const std::string& token,
                                   std::chrono::system_clock::time_point now) const {
    nlohmann::json out = m_data;
    out["UUID"] = uuid;
    out["Token"] = token;
    for (auto& item : out["PopupNews"]) {
        std::chrono::seconds offset{};
        if (relativeOffset(item["expdate"].get<std::string>(), offset))
            item["expdate"] = formatLocalTime(now + offset);
    }
    return out;
}

} // namespace scanvo::gateway

namespace scanvo::gateway {

namespace {
// Stand-ins that no real id or token holds, written out as \u0001 and \u0002.
const std::string uuidMark = "\x01";
const std::string tokenMark = "\x02";

std::string jsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An id or a token as a JSON string. They are printable ASCII as the stores make them, written
// here directly; anything else (control characters, UTF-8 to check) goes through the library.
std::string jsonString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (const char c : text) {
        if (c < 0x20 || c > 0x7e)
            return jsonText(text);
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}
} // namespace

std::shared_ptr<const StartupData::Template>
StartupData::templateFor(std::chrono::system_clock::time_point now) const {
    const std::time_t second = std::chrono::system_clock::to_time_t(now);
    std::shared_ptr<const Template> kept;
    {
        std::lock_guard lock(m_cache->mutex);
        kept = m_cache->current;
    }
    if (kept && kept->second == second)
        return kept;
    // One thread writes the new second's text; the others answer with the last second's
    // meanwhile rather than all copying and writing out the whole document at once.
    std::unique_lock writing(m_cache->writing, std::try_to_lock);
    if (!writing.owns_lock()) {
        if (kept)
            return kept;
        writing.lock();
    }
    {
        std::lock_guard lock(m_cache->mutex);
        if (m_cache->current && m_cache->current->second == second)
            return m_cache->current;
    }
    const std::string text = jsonText(answer(uuidMark, tokenMark, now));
    const std::string uuidAt = jsonText(uuidMark);
    const std::string tokenAt = jsonText(tokenMark);
    const std::size_t u = text.find(uuidAt);
    const std::size_t t = text.find(tokenAt);
    auto made = std::make_shared<Template>();
    made->second = second;
    // A data file that holds a stand-in itself cannot be cut: such answers are written whole.
    made->whole =
        text.find(uuidAt, u + 1) != std::string::npos || text.find(tokenAt, t + 1) != std::string::npos;
    made->tokenFirst = t < u;
    const std::size_t firstAt = std::min(u, t);
    const std::size_t firstEnd = firstAt + (made->tokenFirst ? tokenAt : uuidAt).size();
    const std::size_t secondAt = std::max(u, t);
    const std::size_t secondEnd = secondAt + (made->tokenFirst ? uuidAt : tokenAt).size();
    made->pieces[0] = text.substr(0, firstAt);
    made->pieces[1] = text.substr(firstEnd, secondAt - firstEnd);
    made->pieces[2] = text.substr(secondEnd);
    std::lock_guard lock(m_cache->mutex);
    m_cache->current = made;
    return made;
}

std::string StartupData::answerText(const std::string& uuid, const std::string& token,
                                    std::chrono::system_clock::time_point now) const {
    const std::shared_ptr<const Template> cut = templateFor(now);
    if (cut->whole)
        return jsonText(answer(uuid, token, now));
    const std::string uuidText = jsonString(uuid);
    const std::string tokenText = jsonString(token);
    const std::string& first = cut->tokenFirst ? tokenText : uuidText;
    const std::string& second = cut->tokenFirst ? uuidText : tokenText;
    std::string out;
    out.reserve(cut->pieces[0].size() + cut->pieces[1].size() + cut->pieces[2].size() + first.size() +
                second.size());
    out.append(cut->pieces[0]).append(first).append(cut->pieces[1]).append(second).append(cut->pieces[2]);
    return out;
}

} // namespace scanvo::gateway
