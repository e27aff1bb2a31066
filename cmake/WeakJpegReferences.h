// Forced into the compilation of JUCE's image loaders only (see CMakeLists.txt). Nothing
// in this plug-in decodes or writes JPEG, yet Debian's JUCE builds its JPEG format against
// the system libjpeg, which would make every binary need libjpeg.so.62 and keep it from
// loading where the system has another libjpeg. Weak references need no library.
#pragma weak jpeg_CreateCompress
#pragma weak jpeg_CreateDecompress
#pragma weak jpeg_calc_output_dimensions
#pragma weak jpeg_destroy_compress
#pragma weak jpeg_destroy_decompress
#pragma weak jpeg_finish_compress
#pragma weak jpeg_finish_decompress
#pragma weak jpeg_read_header
#pragma weak jpeg_read_scanlines
#pragma weak jpeg_resync_to_restart
#pragma weak jpeg_set_defaults
#pragma weak jpeg_set_quality
#pragma weak jpeg_start_compress
#pragma weak jpeg_start_decompress
#pragma weak jpeg_write_scanlines
