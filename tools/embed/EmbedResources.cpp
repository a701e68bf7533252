// Writes a C++ source file holding files as byte arrays and a table of them by name.
// usage: EmbedResources <output.cpp> <function name> [name=path ...]
// Plain C++ on purpose: it runs on the build machine, whatever the target.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: EmbedResources <output.cpp> <function> [name=path ...]\n");
        return 2;
    }

    std::string out = "// Generated at build time. Do not edit.\n#include \"engine/storage/CompiledResource.h\"\n\nnamespace veltora\n{\nnamespace\n{\n";
    std::vector<std::pair<std::string, size_t>> entries;

    for (int i = 3; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto eq = arg.find ('=');
        if (eq == std::string::npos || eq == 0)
        {
            std::fprintf (stderr, "EmbedResources: bad entry '%s'\n", arg.c_str());
            return 2;
        }
        const std::string name = arg.substr (0, eq), path = arg.substr (eq + 1);
        std::ifstream in (path, std::ios::binary);
        if (! in)
        {
            std::fprintf (stderr, "EmbedResources: cannot read '%s'\n", path.c_str());
            return 1;
        }
        const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

        out += "alignas (16) const unsigned char resource" + std::to_string (entries.size()) + "[] = {";
        for (size_t b = 0; b < bytes.size(); ++b)
        {
            if (b % 24 == 0)
                out += "\n    ";
            out += std::to_string ((unsigned) bytes[b]) + ",";
        }
        if (bytes.empty())
            out += "0";
        out += "\n};\n\n";
        entries.emplace_back (name, bytes.size());
    }

    out += "const CompiledResource table[] = {\n";
    for (size_t i = 0; i < entries.size(); ++i)
        out += "    { \"" + entries[i].first + "\", resource" + std::to_string (i) + ", " + std::to_string (entries[i].second) + " },\n";
    if (entries.empty())
        out += "    { \"\", nullptr, 0 },\n";
    out += "};\n} // namespace\n\n";
    out += "const CompiledResource* " + std::string (argv[2]) + " (int& count) noexcept\n{\n    count = "
         + std::to_string (entries.size()) + ";\n    return table;\n}\n\n} // namespace veltora\n";

    std::ofstream file (argv[1], std::ios::binary | std::ios::trunc);
    file << out;
    return file.good() ? 0 : 1;
}
