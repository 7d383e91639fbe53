// Writes the two limit programs as the editor opens them, for timing the
// running program: largest.qfb (the largest program with its lines) and
// largest_image_uploaded.qfb (the largest image program as an upload lays
// it out), and prints for each the block of the opening window with the
// most lines and the centre of its rectangle (diagram units), and where that
// window opens (device pixels).
//
// usage: qf_limit_programs FOLDER
#include "../opening_view.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (int which : {0, 1}) {
        CZorelDoc& doc = LimitProgram(which);
        const std::string path = std::string(argv[1]) + "/" + LimitProgramName(which) + ".qfb";
        const std::vector<BYTE> bytes = doc.StoreProgram();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s could not be written\n", path.c_str());
            return 1;
        }
        WindowView view = OpeningWindow(which);
        const CPoint origin = view.m_window.TopLeft();
        const CBlockObj* block = MostWiredBlockInView(doc, view.GetVisibleDiagramRect());
        const CPoint centre = block ? CRect(block->m_ptPos, block->m_size).CenterPoint() : CPoint(-1, -1);
        std::printf("%s %d %d %d (window at %d %d)\n", path.c_str(), block ? block->m_nNumber : 0, centre.x, centre.y,
                    origin.x, origin.y);
    }
    return 0;
}
