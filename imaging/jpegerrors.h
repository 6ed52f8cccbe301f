#pragma once

// libjpeg's error handling for this layer's JPEG reader and writer: a fatal
// error jumps back to the setjmp of the call with libjpeg's message, so it
// becomes an ImageError instead of ending the program.

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace imaging::detail {

struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] inline void JpegErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// A file that ends early is a fault here: libjpeg would only warn and fill
// the rest of the picture with grey.
inline void JpegMessage(j_common_ptr info, int level) {
  if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "the file is truncated");
    std::longjmp(errors->jump, 1);
  }
}

// Errors go to errors: fatal ones jump, warnings are silent but for a
// truncated file, which is fatal here too.
inline jpeg_error_mgr* JpegErrorManager(JpegErrors& errors) {
  jpeg_error_mgr* mgr = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JpegErrorExit;
  errors.mgr.emit_message = JpegMessage;
  return mgr;
}

}  // namespace imaging::detail
