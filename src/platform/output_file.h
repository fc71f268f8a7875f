// The file a document is written into: its symbolic links followed only where the kernel would
// follow them, then a new file beside the target that takes the target's mode, group and owner,
// or the target itself when no new file can replace it.
#pragma once

#include <string>

namespace quorix::platform {

/// How a document reaches the file it is named for.
enum class OutputWay {
  beside,    ///< A new file beside the target, renamed over it once the document is complete.
  in_place,  ///< The target itself, opened without cutting it: no new file can replace it (its
             ///< folder takes no file of ours, the target is mounted on its name, or a sticky
             ///< folder keeps it from being replaced).
  direct,    ///< What the name opens (a device, a FIFO, standard output), written as it comes.
};

/// Why no file could be opened for the document.
enum class OutputRefusal {
  none,
  cannot_write,  ///< The file, or a new one in its folder, cannot be written.
  unsafe_link,   ///< A link of the name's chain is another user's in a shared folder.
};

/// The file a document goes into, open for writing; `fd` is -1 when refused.
struct OutputFile {
  OutputWay way = OutputWay::direct;
  int fd = -1;
  OutputRefusal refusal = OutputRefusal::none;
  std::string target;       ///< The file written: the end of the name's links; the name for direct.
  std::string temporary;    ///< beside: the new file that is renamed over `target`.
  std::string unsafe_link;  ///< unsafe_link: the link that is not followed.
};

/// Opens the file for a document named `name`. The symbolic links on the name's way (to folders
/// as to the file) are followed one by one, each relative to its own folder, but in a folder
/// that is sticky and writable by all (/tmp) only a link that belongs to this user or to the
/// folder's owner, as the kernel's protected_symlinks rule has it: another user's link there would lead the document onto any
/// file this user may write. A regular or missing target is written beside (a new file, whose
/// mode, group and, for root, owner are the target's, set-id bits left out; a new target gets
/// what the umask gives), else in place when the target exists and can be written; anything else
/// is opened as named and cut.
OutputFile open_output_file(const std::string& name);

/// Cuts the file `fd` to nothing; false when that fails.
bool empty_file(int fd);

/// The folder for scratch files that belong nowhere else: TMPDIR when it is set, else /tmp.
std::string temporary_folder();

}  // namespace quorix::platform
