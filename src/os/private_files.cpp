/*
 * Masks group and other permission bits for the whole process.
 */
#include "os/private_files.h"

#include <sys/stat.h>

namespace tolvan {

void KeepNewFilesPrivate() {
  ::umask(077);
}

}  // namespace tolvan
