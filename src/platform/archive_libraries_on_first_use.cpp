// libzip and libarchive opened when an archive is first read, not at every
// start of the program: linked into a program (with --as-needed), these
// functions stand in for the ones the archive readers call, open the
// library on the first call and hand each call on to it. Loading the two
// libraries and theirs (crypto, XML, compressors) at start cost more than
// the rest of the desktop program's own start-up work.
#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <zip.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// A library that cannot be opened or lacks a function is a broken install:
// said plainly, and the program ends rather than read archives wrongly.
[[noreturn]] void Missing(const char* library, const char* what) {
  std::fprintf(stderr, "quarnex: %s cannot be used (%s): archives cannot be read\n", library, what);
  std::abort();
}

void* Open(const char* library) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) Missing(library, dlerror());
  return handle;
}

void* ZipLibrary() {
  static void* const handle = Open(QUARNEX_LIBZIP_SONAME);
  return handle;
}

void* ArchiveLibrary() {
  static void* const handle = Open(QUARNEX_LIBARCHIVE_SONAME);
  return handle;
}

void* Function(void* (*library)(), const char* libraryName, const char* name) {
  void* const function = dlsym(library(), name);
  if (function == nullptr) Missing(libraryName, name);
  return function;
}

}  // namespace

// Each function is looked up once, at its first call.
#define QUARNEX_FORWARD(library, soname, result, name, params, args)                          \
  extern "C" result name params {                                                             \
    static const auto real = reinterpret_cast<decltype(&name)>(Function(library, soname, #name)); \
    return real args;                                                                         \
  }
#define QUARNEX_ZIP(result, name, params, args) QUARNEX_FORWARD(ZipLibrary, QUARNEX_LIBZIP_SONAME, result, name, params, args)
#define QUARNEX_ARCHIVE(result, name, params, args) \
  QUARNEX_FORWARD(ArchiveLibrary, QUARNEX_LIBARCHIVE_SONAME, result, name, params, args)

QUARNEX_ZIP(void, zip_discard, (zip_t * a), (a))
QUARNEX_ZIP(int, zip_error_code_zip, (const zip_error_t* a), (a))
QUARNEX_ZIP(void, zip_error_fini, (zip_error_t * a), (a))
QUARNEX_ZIP(void, zip_error_init, (zip_error_t * a), (a))
QUARNEX_ZIP(void, zip_error_init_with_code, (zip_error_t * a, int b), (a, b))
QUARNEX_ZIP(void, zip_error_set, (zip_error_t * a, int b, int c), (a, b, c))
QUARNEX_ZIP(const char*, zip_error_strerror, (zip_error_t * a), (a))
QUARNEX_ZIP(zip_int64_t, zip_error_to_data, (const zip_error_t* a, void* b, zip_uint64_t c), (a, b, c))
QUARNEX_ZIP(int, zip_fclose, (zip_file_t * a), (a))
QUARNEX_ZIP(const char*, zip_file_strerror, (zip_file_t * a), (a))
QUARNEX_ZIP(zip_file_t*, zip_fopen_index, (zip_t * a, zip_uint64_t b, zip_flags_t c), (a, b, c))
QUARNEX_ZIP(zip_int64_t, zip_fread, (zip_file_t * a, void* b, zip_uint64_t c), (a, b, c))
QUARNEX_ZIP(zip_int64_t, zip_get_num_entries, (zip_t * a, zip_flags_t b), (a, b))
QUARNEX_ZIP(zip_t*, zip_open, (const char* a, int b, int* c), (a, b, c))
QUARNEX_ZIP(zip_t*, zip_open_from_source, (zip_source_t * a, int b, zip_error_t* c), (a, b, c))
QUARNEX_ZIP(void, zip_source_free, (zip_source_t * a), (a))
QUARNEX_ZIP(zip_source_t*, zip_source_function_create, (zip_source_callback a, void* b, zip_error_t* c), (a, b, c))
QUARNEX_ZIP(zip_int64_t, zip_source_seek_compute_offset,
            (zip_uint64_t a, zip_uint64_t b, void* c, zip_uint64_t d, zip_error_t* e), (a, b, c, d, e))
QUARNEX_ZIP(int, zip_stat_index, (zip_t * a, zip_uint64_t b, zip_flags_t c, zip_stat_t* d), (a, b, c, d))
QUARNEX_ZIP(void, zip_stat_init, (zip_stat_t * a), (a))
QUARNEX_ZIP(const char*, zip_strerror, (zip_t * a), (a))

QUARNEX_ARCHIVE(struct archive*, archive_read_new, (void), ())
QUARNEX_ARCHIVE(int, archive_read_support_filter_bzip2, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_filter_compress, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_filter_gzip, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_filter_lzma, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_filter_xz, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_format_7zip, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_format_cab, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_format_gnutar, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_format_lha, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_format_rar, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_format_rar5, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_format_raw, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_support_format_tar, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_set_read_callback, (struct archive * a, archive_read_callback* b), (a, b))
QUARNEX_ARCHIVE(int, archive_read_set_seek_callback, (struct archive * a, archive_seek_callback* b), (a, b))
QUARNEX_ARCHIVE(int, archive_read_set_skip_callback, (struct archive * a, archive_skip_callback* b), (a, b))
QUARNEX_ARCHIVE(int, archive_read_set_callback_data, (struct archive * a, void* b), (a, b))
QUARNEX_ARCHIVE(int, archive_read_open1, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_read_open_filename, (struct archive * a, const char* b, size_t c), (a, b, c))
QUARNEX_ARCHIVE(int, archive_read_next_header, (struct archive * a, struct archive_entry** b), (a, b))
QUARNEX_ARCHIVE(la_ssize_t, archive_read_data, (struct archive * a, void* b, size_t c), (a, b, c))
QUARNEX_ARCHIVE(int, archive_read_free, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_filter_count, (struct archive * a), (a))
QUARNEX_ARCHIVE(const char*, archive_error_string, (struct archive * a), (a))
QUARNEX_ARCHIVE(int, archive_format, (struct archive * a), (a))
QUARNEX_ARCHIVE(__LA_MODE_T, archive_entry_filetype, (struct archive_entry * a), (a))
QUARNEX_ARCHIVE(const char*, archive_entry_hardlink, (struct archive_entry * a), (a))
QUARNEX_ARCHIVE(time_t, archive_entry_mtime, (struct archive_entry * a), (a))
QUARNEX_ARCHIVE(int, archive_entry_mtime_is_set, (struct archive_entry * a), (a))
QUARNEX_ARCHIVE(const char*, archive_entry_pathname, (struct archive_entry * a), (a))
QUARNEX_ARCHIVE(la_int64_t, archive_entry_size, (struct archive_entry * a), (a))
QUARNEX_ARCHIVE(int, archive_entry_size_is_set, (struct archive_entry * a), (a))
QUARNEX_ARCHIVE(int, archive_entry_is_encrypted, (struct archive_entry * a), (a))

// The message is formatted here and handed on whole.
extern "C" void archive_set_error(struct archive* a, int error, const char* format, ...) {
  static const auto real = reinterpret_cast<decltype(&archive_set_error)>(
      Function(ArchiveLibrary, QUARNEX_LIBARCHIVE_SONAME, "archive_set_error"));
  if (format == nullptr) {
    real(a, error, nullptr);
    return;
  }
  char text[512];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  real(a, error, "%s", text);
}
