#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace korvath {

// The chat faces: face n (1 to 79) is the rich-text file "Smileys\<n>.face"
// of the program folder, whose one picture group holds a PNG in hex. Only
// that group is taken; the file is read up to the face-file limit and the
// picture decoded within the picture loader's limits and the face's side
// limit. Anything else leaves the face as text.
class FacePictures {
public:
    static constexpr int kFirstFace = 1;
    static constexpr int kLastFace = 79;

    // The picture of face n, loaded once and kept; none (and `why`) when the
    // file is missing, too long or holds no acceptable picture.
    std::optional<QImage> Face(int n, QString* why = nullptr);

    // The picture of one face file's bytes.
    static std::optional<QImage> FromRichText(const QByteArray& rtf, QString* why);

private:
    struct Entry {
        bool loaded = false;
        std::optional<QImage> picture;
    };
    Entry entries_[kLastFace + 1];
};

// The program's one set of face pictures, shared by the chat views.
FacePictures& ChatFaces();

}  // namespace korvath
