// The cursors of the diagram editing, drawn here as 16 x 16 pictures (k
// black, w white, . clear): connect mode and over a pin, cut/join, insert
// comment, and the view's further program cursors.
#include "platform/ui/resource.h"

#include <string>
#include <vector>

namespace {

struct CursorArt {
    UINT id;
    int hotX, hotY;
    std::vector<const char*> rows;
};

const std::vector<CursorArt>& Cursors()
{
    static const std::vector<CursorArt> cursors = {
        // Connect mode: an arrow trailing a wire.
        {191, 0, 0, {"k...............", "kk..............", "kwk.............", "kwwk............",
                     "kwwwk...........", "kwwwwk..........", "kwwwwwk.........", "kwwkkkk.........",
                     "kwk.............", "kk..............", "k.........kkkkk.", "..........k.....",
                     "..........k.....", "......kkkkk.....", "................", "................"}},
        // Connect mode over a pin: a cross with a ring.
        {192, 7, 7, {".......k........", ".......k........", ".......k........", ".....kkkkk......",
                     "....k.....k.....", "....k.....k.....", "....k.....k.....", "kkkkk..k..kkkkk.",
                     "....k.....k.....", "....k.....k.....", "....k.....k.....", ".....kkkkk......",
                     ".......k........", ".......k........", ".......k........", "................"}},
        // Cut or join a connection: two blades.
        {167, 7, 7, {"..k.........k...", "..kk.......kk...", "...kk.....kk....", "....kk...kk.....",
                     ".....kk.kk......", "......kkk.......", ".......k........", "......kkk.......",
                     ".....kk.kk......", "...kkk...kkk....", "..k..k...k..k...", ".k...k...k...k..",
                     ".k...k...k...k..", "..kkk.....kkk...", "................", "................"}},
        // Insert a comment: an arrow and a T.
        {232, 0, 0, {"k...............", "kk..............", "kwk.............", "kwwk............",
                     "kwwwk...........", "kwwwwk..........", "kwwkkk..........", "kwk.............",
                     "kk.....kkkkkkk..", "k.......k..k.k..", "...........k....", "...........k....",
                     "...........k....", "..........kkk...", "................", "................"}},
        // Sizing in both directions.
        {143, 7, 7, {".......k........", "......kkk.......", ".....k.k.k......", ".......k........",
                     ".......k........", "..k....k....k...", ".k.....k.....k..", "kkkkkkkkkkkkkkk.",
                     ".k.....k.....k..", "..k....k....k...", ".......k........", ".......k........",
                     ".....k.k.k......", "......kkk.......", ".......k........", "................"}},
        // Moving: an arrow with a box.
        {186, 0, 0, {"k...............", "kk..............", "kwk.............", "kwwk............",
                     "kwwwk...........", "kwwwwk..........", "kwwkkk..........", "kwk.............",
                     "kk....kkkkkkk...", "k.....k.....k...", "......k.....k...", "......k.....k...",
                     "......kkkkkkk...", "................", "................", "................"}},
        // Precise pointing: a thin cross.
        {141, 7, 7, {".......k........", ".......k........", ".......k........", ".......k........",
                     ".......k........", ".......k........", "................", "kkkkkk...kkkkkk.",
                     "................", ".......k........", ".......k........", ".......k........",
                     ".......k........", ".......k........", ".......k........", "................"}},
        // Not here: a ring with a bar.
        {135, 7, 7, {"................", ".....kkkkk......", "...kk.....kk....", "..k.......kk....",
                     "..k......k.k....", ".k......k...k...", ".k.....k....k...", ".k....k.....k...",
                     ".k...k......k...", "..k.k......k....", "..kk.......k....", "...kk.....kk....",
                     ".....kkkkk......", "................", "................", "................"}},
    };
    return cursors;
}

std::string ToXpm(const CursorArt& art)
{
    std::string xpm = "/* XPM */\nstatic const char* image[] = {\n\"16 16 3 1\",\n\". c None\",\n\"k c #000000\",\n"
                      "\"w c #FFFFFF\",\n";
    for (const char* row : art.rows)
        xpm += std::string("\"") + row + "\",\n";
    return xpm + "};\n";
}

const AfxResourceRegistrar g_registrar([] {
    static std::vector<std::string> texts;
    texts.reserve(Cursors().size());
    for (const CursorArt& art : Cursors()) {
        texts.push_back(ToXpm(art));
        const std::string& t = texts.back();
        AfxRegisterImage(kImageCursor, art.id, reinterpret_cast<const BYTE*>(t.data()), t.size(), art.hotX,
                         art.hotY);
    }
});

} // namespace
