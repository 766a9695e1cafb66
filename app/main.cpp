#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("KIVO v1.0.0-beta1");
    window.resize(800, 550);
    window.show();
    return app.exec();
}
