// A short tour of KestrelCore: the table of value types, and what a few parameter definitions
// allow a user to do.

#include <KestrelCore/KestrelCore.h>

#include <iomanip>
#include <iostream>
#include <string>

namespace {

// Texts are wide; the terminal wants UTF-8.
std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto cp = static_cast<char32_t>(text[i]);
        if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

kestrel::IParameterDefinition Definition(const wchar_t* name, const wchar_t* valueType)
{
    kestrel::IParameterDefinition d;
    d.Name = name;
    d.ValueType = valueType;
    return d;
}

} // namespace

int main()
{
    using kestrel::IParameterDefinition;

    std::cout << "Value types\n";
    for (const auto& row : IParameterDefinition::GetAvailableValueTypes())
        std::cout << "  " << std::left << std::setw(8) << Utf8(row.first) << Utf8(row.second) << '\n';
    std::cout << "  \"Enum\" is a valid value type too, but not a row: IsValidValueType(\"Enum\") = "
              << YesNo(IParameterDefinition::IsValidValueType(L"Enum")) << "\n\n";

    IParameterDefinition width = Definition(L"Width", L"Number");
    IParameterDefinition material = Definition(L"Material", L"String");
    material.Flag5 = true; // read-only value, fixed name
    IParameterDefinition flow = Definition(L"Flow", L"Number");
    flow.Flag5 = true;
    flow.Flag6 = true; // value editable after all; deletion now ruled by Flag2
    IParameterDefinition system = Definition(L"System", L"Enum");
    system.Flag7 = true; // built in
    IParameterDefinition host = Definition(L"HostId", L"Int");
    host.StorageType = L"ElementId"; // never shown

    std::cout << "Definitions        deletable  name-editable  instance-editable  visible\n";
    for (IParameterDefinition* d : {&width, &material, &flow, &system, &host}) {
        std::cout << "  " << std::left << std::setw(17) << Utf8(d->Name) << std::setw(11)
                  << YesNo(d->IsDeleteable()) << std::setw(15) << YesNo(d->IsNameEditable())
                  << std::setw(19) << YesNo(d->IsIsInstanceEditable()) << YesNo(d->IsVisible())
                  << '\n';
    }

    kestrel::IComponent component;
    component.Name = L"离心风机.qcx";
    std::cout << "\nA component file \"" << Utf8(component.Name) << "\" shows as \""
              << Utf8(component.GetDisplayName()) << "\"\n";
    return 0;
}
