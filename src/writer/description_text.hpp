#pragma once
// A disc description as a text file, the input of `mkindex --from-description`.
//
// One directive a line; "#" starts a comment line; blank lines are ignored.
//   attrib N                    the ATTRIB line (default 23); "attrib none" leaves it out
//   main NAME                   a main category
//   sub DIR NAME                a sub category of the last main category; DIR is a
//                               directory number or a path like \GAMES\ARCADE\ (in backslashes)
//   dir PATH                    a directory; the files that follow belong to it
//   file NAME SIZE DATE TIME    a file (DATE YYYY-MM-DD, TIME HH:MM or HH:MM:SS)
//   short TEXT                  its short description
//   desc TEXT                   appended to its long description (joined by a blank)
//   member DEPTH NAME SIZE DATE TIME
//                               an archive member: depth 1 lies in the file,
//                               depth 2 in the last depth-1 member, and so on
//   report TEXT                 a line of the virus report of the last file or member
//   words W...                  extra words for the last file or member
//   noref                       the last file gets no RefRecord
//   content TEXT                the last file's bytes on the disc (C escapes \n \r \t \\ \xHH)
//   stopshare F                 the StopWordShare of the disc
#include <string>
#include <string_view>

#include "common/status.hpp"
#include "writer/disc_description.hpp"

namespace quarnex {

// Parses the text into disc. A failure's message reads "line N: what is wrong".
Status ParseDescriptionText(std::string_view text, DiscDescription& disc);

}  // namespace quarnex
