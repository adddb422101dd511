# libcrypt (libxcrypt, Debian package libcrypt-dev): crypt_r and
# crypt_gensalt_rn for the database password hash. Target Crypt::Crypt.
find_path(PG_CRYPT_INCLUDE_DIR crypt.h REQUIRED)
find_library(PG_CRYPT_LIBRARY NAMES crypt REQUIRED)
add_library(Crypt::Crypt UNKNOWN IMPORTED)
set_target_properties(Crypt::Crypt PROPERTIES
  IMPORTED_LOCATION ${PG_CRYPT_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${PG_CRYPT_INCLUDE_DIR})
