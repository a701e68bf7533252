// Copies a font for the asset archive with its vertical metrics made consistent, so that the
// editor's text has the same size on Windows as on Linux (see SfntVerticalMetrics.h).
// usage: FontMetrics <input font> <output font>

#include "SfntVerticalMetrics.h"

#include <cstdio>
#include <fstream>
#include <iterator>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: FontMetrics <input font> <output font>\n");
        return 1;
    }

    std::ifstream in (argv[1], std::ios::binary);
    std::vector<std::uint8_t> font;
    if (in)
        font.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    if (! in)
    {
        std::fprintf (stderr, "FontMetrics: cannot read %s\n", argv[1]);
        return 1;
    }

    std::string error;
    if (! SfntVerticalMetrics::alignToHhea (font, error))
    {
        std::fprintf (stderr, "FontMetrics: %s: %s\n", argv[1], error.c_str());
        return 1;
    }

    std::ofstream out (argv[2], std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (font.data()), (std::streamsize) font.size());
    out.close();
    if (! out)
    {
        std::fprintf (stderr, "FontMetrics: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
