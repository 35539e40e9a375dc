/*
 * Turns a template's JSON into plain JSON by filling in parameters and unrolling repeats. Expand
 * builds a scope of names from the declared defaults and the instance's arguments, then Value
 * walks the body and builds a new tree, sending strings to Text and arrays to List, which gives
 * each item with a "for" to Repeat. Repeat calls back into Value with one more name in scope. The
 * input is left unchanged, and the first bad spot throws an Error that stops the expansion.
 */
#include "platform/scene/template_expander.h"

#include <cctype>
#include <cmath>

namespace bh {
namespace {

using Json = nlohmann::json;

constexpr int kMaxRepeat = 10000;  // one repeat's values: room for any scene, no runaway loops

bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsName(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!NameChar(c)) return false;
    return true;
}

// A parameter's value as it reads inside a text: texts as they are, whole numbers without a
// decimal point.
bool AsText(const Json& v, std::string* out) {
    if (v.is_string()) {
        *out = v.get<std::string>();
    } else if (v.is_number_integer()) {
        *out = std::to_string(v.get<long long>());
    } else if (v.is_number_float()) {
        // 2.0 reads as "2" and 2.5 as "2.5". The 1e15 limit keeps the cast within the range of
        // long long; larger numbers keep JSON's own notation.
        double d = v.get<double>();
        *out = (std::floor(d) == d && std::fabs(d) < 1e15) ? std::to_string((long long)d)
                                                           : Json(d).dump();
    } else if (v.is_boolean()) {
        *out = v.get<bool>() ? "true" : "false";
    } else {
        return false;
    }
    return true;
}

}  // namespace

Json TemplateExpander::Expand(const Json& body, const Json& arguments, const std::string& file) {
    TemplateExpander expander(file);
    Scope scope;
    Json declared = Json::object();
    if (body.is_object() && body.contains("parameters")) {
        declared = body["parameters"];
        if (!declared.is_object())
            expander.Fail("/parameters", "\"parameters\" must map names to default values");
        for (auto& [name, value] : declared.items()) {
            if (!IsName(name))
                expander.Fail("/parameters", "\"" + name + "\" is not a parameter name");
            // Defaults are stored as written: a "$other" inside one is not expanded, here or when
            // it is looked up.
            scope[name] = value;
        }
    }
    if (!arguments.is_null()) {
        if (!arguments.is_object())
            throw Error(file + ": the instance's \"with\" must map names to values");
        for (auto& [name, value] : arguments.items()) {
            if (name.rfind("//", 0) == 0) continue;
            // An argument must match a declared name, so a misspelled one stops the expansion
            // instead of leaving the default in place.
            if (!declared.contains(name))
                throw Error(file + ": the template has no parameter \"" + name + "\"");
            scope[name] = value;
        }
    }
    Json out = expander.Value(body, scope, "");
    if (out.is_object()) out.erase("parameters");
    return out;
}

Json TemplateExpander::Value(const Json& v, const Scope& scope, const std::string& at) {
    if (v.is_string()) return Text(v.get<std::string>(), scope, at);
    if (v.is_array()) return List(v, scope, at);
    if (!v.is_object()) return v;
    Json out = Json::object();
    for (auto& [key, value] : v.items()) {
        // The root's declaration keeps its defaults as written; notes are left alone.
        if ((at.empty() && key == "parameters") || key.rfind("//", 0) == 0) {
            out[key] = value;
            continue;
        }
        // Keys are copied as they are; only values are expanded. The path grows with each level,
        // as in /objects/0/name, for error messages.
        out[key] = Value(value, scope, at + "/" + key);
    }
    return out;
}

Json TemplateExpander::List(const Json& list, const Scope& scope, const std::string& at) {
    Json out = Json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        const std::string here = at + "/" + std::to_string(i);
        // A repeat is recognised only as a list item, because what it makes takes its place among
        // its neighbours. Elsewhere an object with "for" is copied like any other.
        if (item.is_object() && item.contains("for"))
            Repeat(item, scope, here, &out);
        else
            out.push_back(Value(item, scope, here));
    }
    return out;
}

void TemplateExpander::Repeat(const Json& loop, const Scope& scope, const std::string& at,
                              Json* out) {
    for (auto& [key, value] : loop.items())
        if (key != "for" && key != "in" && key != "make" && key.rfind("//", 0) != 0)
            Fail(at, "a repeat has \"for\", \"in\" and \"make\", not \"" + key + "\"");
    if (!loop["for"].is_string() || !IsName(loop["for"].get<std::string>()))
        Fail(at, "\"for\" must name the repeat's parameter");
    if (!loop.contains("in") || !loop.contains("make"))
        Fail(at, "a repeat needs \"in\" (values or a count) and \"make\"");
    // A count can come from a parameter: "$n" with n = 3 stays a number through Text and becomes
    // [0, 1, 2] below. Zero makes nothing, and 3.0 is refused because it is not stored as an
    // integer.
    Json values = Value(loop["in"], scope, at + "/in");
    if (values.is_number_integer()) {
        long long count = values.get<long long>();
        if (count < 0 || count > kMaxRepeat)
            Fail(at + "/in", "a repeat's count must be 0 to " + std::to_string(kMaxRepeat));
        Json counted = Json::array();
        for (long long n = 0; n < count; ++n)
            counted.push_back(n);
        values = counted;
    }
    if (!values.is_array()) Fail(at + "/in", "\"in\" must be a list of values or a count");
    if (values.size() > std::size_t(kMaxRepeat))
        Fail(at + "/in", "a repeat takes at most " + std::to_string(kMaxRepeat) + " values");
    // A copy, so the repeat's name can hide a parameter of the same name without changing it for
    // the rest of the template.
    Scope inner = scope;
    const std::string name = loop["for"].get<std::string>();
    for (const Json& value : values) {
        inner[name] = value;
        Json made = Value(loop["make"], inner, at + "/make");
        // One level of list is spliced in: a two-item "make" over three values adds six items. A
        // nested repeat therefore has to sit in a list inside "make".
        if (made.is_array())
            for (auto& item : made)
                out->push_back(std::move(item));
        else
            out->push_back(std::move(made));
    }
}

Json TemplateExpander::Text(const std::string& text, const Scope& scope, const std::string& at) {
    // A text that is just "$name" becomes the value itself with its JSON type, so numbers, lists
    // and objects pass through. "$5" stays text, since names do not start with a digit.
    if (text.size() > 1 && text[0] == '$' && IsName(text.substr(1)))
        return Lookup(text.substr(1), scope, at);
    if (text.find('$') == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$' || i + 1 >= text.size()) {
            out += text[i];
        } else if (text[i + 1] == '$') {
            out += '$';
            ++i;
        } else if (text[i + 1] == '{') {
            std::size_t end = text.find('}', i);
            if (end == std::string::npos) Fail(at, "\"${\" without its \"}\" in \"" + text + "\"");
            std::string name = text.substr(i + 2, end - i - 2);
            std::string piece;
            if (!AsText(Lookup(name, scope, at), &piece))
                Fail(at, "parameter \"" + name + "\" is not a text or a number");
            out += piece;
            i = end;
        } else {
            out += text[i];  // a lone "$" (a price sign) is plain text
        }
    }
    return out;
}

const Json& TemplateExpander::Lookup(const std::string& name, const Scope& scope,
                                     const std::string& at) {
    auto it = scope.find(name);
    // Fail throws, so the end iterator is never dereferenced.
    if (it == scope.end()) Fail(at, "no parameter \"" + name + "\"");
    return it->second;
}

void TemplateExpander::Fail(const std::string& at, const std::string& message) const {
    throw Error(file_ + ": at " + (at.empty() ? std::string("/") : at) + ": " + message);
}

}  // namespace bh
