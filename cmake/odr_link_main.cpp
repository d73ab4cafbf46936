// The program of the ODR check (cmake/OdrCheck.cmake): it only has to link, never to run.
int main() {
  return 0;
}
