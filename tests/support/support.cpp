// Shared test fixtures live in headers and in further files of this folder.
