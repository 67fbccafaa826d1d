/*
 * Keeps the single table of commentary calls; installing replaces it whole, and readers get the
 * current one.
 */
#include "client/video/CommentaryCalls.h"

namespace korvath {
namespace {

CommentaryCalls& Installed() {
    static CommentaryCalls calls;
    return calls;
}

}  // namespace

void InstallCommentaryCalls(CommentaryCalls calls) { Installed() = std::move(calls); }

const CommentaryCalls& Commentary() { return Installed(); }

}  // namespace korvath
