<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>CannedReplies</name>
    <message>
        <source>ошибка JSON в позиции %1: %2</source>
        <translation>JSON error at position %1: %2</translation>
    </message>
    <message>
        <source>нет версии %1 или списка replies</source>
        <translation>no version %1 or no list of replies</translation>
    </message>
    <message>
        <source>у ответа %1 нет текста</source>
        <translation>reply %1 has no text</translation>
    </message>
</context>
<context>
    <name>ChatPage</name>
    <message>
        <source>Пользователь набирает сообщение...</source>
        <translation>The visitor is typing...</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>Не удалось сохранить быстрые ответы: %1</source>
        <translation>Could not save the quick replies: %1</translation>
    </message>
    <message>
        <source>Файл быстрых ответов %1 не читается (%2). Быстрые ответы не будут сохраняться, пока файл не исправлен.</source>
        <translation>The quick replies file %1 cannot be read (%2). Quick replies will not be saved until the file is fixed.</translation>
    </message>
    <message>
        <source>Файл быстрых ответов повреждён (%1) и сохранён как %2. Список быстрых ответов пуст.</source>
        <translation>The quick replies file is damaged (%1) and was kept as %2. The list of quick replies is empty.</translation>
    </message>
    <message>
        <source>В файле настроек %1 неверное значение:
%2</source>
        <translation>The settings file %1 holds a bad value:
%2</translation>
    </message>
    <message>
        <source>Программа запущена от имени root. Встроенный браузер не работает от root с включённой песочницей, и первый же диалог закрыл бы программу.

Запустите её от имени обычного пользователя или, понимая риск, задайте переменную окружения QTWEBENGINE_DISABLE_SANDBOX=1.</source>
        <translation>The program was started as root. Its built-in browser does not run as root with its sandbox on, and the first conversation would close the program.

Start it as a normal user or, knowing the risk, set the environment variable QTWEBENGINE_DISABLE_SANDBOX=1.</translation>
    </message>
    <message>
        <source>Демонстрационный сервер не установлен. Установите пакет velmora-demo.</source>
        <translation>The demo server is not installed. Install the velmora-demo package.</translation>
    </message>
    <message>
        <source>Демонстрационный сервер не запустился:
%1</source>
        <translation>The demo server did not start:
%1</translation>
    </message>
</context>
<context>
    <name>DemoServer</name>
    <message>
        <source>Приветствие</source>
        <translation>Greeting</translation>
    </message>
    <message>
        <source>Здравствуйте, {имя}! Меня зовут {оператор}. Чем могу помочь?</source>
        <translation>Hello, {имя}! My name is {оператор}. How can I help?</translation>
    </message>
    <message>
        <source>Минуту</source>
        <translation>One moment</translation>
    </message>
    <message>
        <source>Одну минуту, уточняю.</source>
        <translation>One moment, I am checking.</translation>
    </message>
    <message>
        <source>Прощание</source>
        <translation>Goodbye</translation>
    </message>
    <message>
        <source>Спасибо, что написали на {сайт}! Хорошего дня.</source>
        <translation>Thank you for writing to {сайт}! Have a nice day.</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Отсутствует связь с сервером</source>
        <translation>No connection to the server</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>Есть новые сообщения</source>
        <translation>New messages</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>Ответить</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>Сообщение от %1: %2</source>
        <translation>Message from %1: %2</translation>
    </message>
</context>
<context>
    <name>OperatorFilter</name>
    <message>
        <source>Всех сайтах</source>
        <translation>All sites</translation>
    </message>
    <message>
        <source>Все отделы</source>
        <translation>All departments</translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <source>ВОЙТИ</source>
        <translation>SIGN IN</translation>
    </message>
    <message>
        <source>НАЧАТЬ ДИАЛОГ</source>
        <translation>START CHAT</translation>
    </message>
    <message>
        <source>Ответить</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>Игнорировать</source>
        <translation>Ignore</translation>
    </message>
</context>
<context>
    <name>Presence</name>
    <message>
        <source>В сети</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Отошёл</source>
        <translation>Away</translation>
    </message>
</context>
<context>
    <name>SessionRenewal</name>
    <message>
        <source>Сеанс на сервере завершён. Войдите снова.</source>
        <translation>The session on the server has ended. Please sign in again.</translation>
    </message>
    <message>
        <source>Сеанс на сервере завершён, а войти снова не удалось: нет связи с сервером.</source>
        <translation>The session on the server has ended, and signing in again failed: no connection to the server.</translation>
    </message>
</context>
<context>
    <name>SpellCheck</name>
    <message>
        <source>Нет вариантов</source>
        <translation>No suggestions</translation>
    </message>
    <message>
        <source>Добавить в словарь</source>
        <translation>Add to dictionary</translation>
    </message>
    <message>
        <source>Пропустить</source>
        <translation>Ignore</translation>
    </message>
</context>
<context>
    <name>TForm7</name>
    <message>
        <source>Телефон</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Добавить комментарий</source>
        <translation>Add a comment</translation>
    </message>
</context>
<context>
    <name>Transcript</name>
    <message>
        <source>не доставлено</source>
        <translation>not delivered</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Непрочитанных диалогов: %1</source>
        <translation>Unread conversations: %1</translation>
    </message>
</context>
<context>
    <name>VisitorFilter</name>
    <message>
        <source>Все посетители</source>
        <translation>All visitors</translation>
    </message>
    <message>
        <source>Новые посетители</source>
        <translation>New visitors</translation>
    </message>
    <message>
        <source>Запрос диалога</source>
        <translation>Chat requests</translation>
    </message>
    <message>
        <source>В чате</source>
        <translation>In chat</translation>
    </message>
    <message>
        <source>Пропущенные обращения</source>
        <translation>Missed requests</translation>
    </message>
    <message>
        <source>Все сайты</source>
        <translation>All sites</translation>
    </message>
</context>
<context>
    <name>velmora::CannedRepliesEditor</name>
    <message>
        <source>Быстрые ответы</source>
        <translation>Quick replies</translation>
    </message>
    <message>
        <source>В окне сообщения: «/» в пустом поле или Ctrl+K. Подстановки: {имя}, {сайт}, {оператор}.</source>
        <translation>In the message box: &quot;/&quot; in an empty box or Ctrl+K. Placeholders: {имя} (name), {сайт} (site), {оператор} (operator).</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Выше</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Ниже</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Импорт...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>Экспорт...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Импорт быстрых ответов</source>
        <translation>Import quick replies</translation>
    </message>
    <message>
        <source>Экспорт быстрых ответов</source>
        <translation>Export quick replies</translation>
    </message>
    <message>
        <source>все сайты</source>
        <translation>all sites</translation>
    </message>
    <message>
        <source>Новый быстрый ответ</source>
        <translation>New quick reply</translation>
    </message>
    <message>
        <source>Быстрый ответ</source>
        <translation>Quick reply</translation>
    </message>
    <message>
        <source>Все сайты</source>
        <translation>All sites</translation>
    </message>
    <message>
        <source>Название</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Сайт</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Не удалось импортировать быстрые ответы из %1: %2</source>
        <translation>Could not import quick replies from %1: %2</translation>
    </message>
    <message>
        <source>Не удалось сохранить быстрые ответы в %1: %2</source>
        <translation>Could not save quick replies to %1: %2</translation>
    </message>
</context>
<context>
    <name>velmora::ChatPage</name>
    <message>
        <source>Здравствуйте</source>
        <translation>Hello</translation>
    </message>
    <message>
        <source>До свидания</source>
        <translation>Goodbye</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>IP пользователя:</source>
        <translation>Visitor IP:</translation>
    </message>
    <message>
        <source>Откуда пришёл:</source>
        <translation>Came from:</translation>
    </message>
    <message>
        <source>Куда пришёл:</source>
        <translation>Came to:</translation>
    </message>
    <message>
        <source>Просматривает:</source>
        <translation>Viewing:</translation>
    </message>
    <message>
        <source>На сайте:</source>
        <translation>Time on site:</translation>
    </message>
    <message>
        <source>Просмотрено страниц: </source>
        <translation>Pages viewed: </translation>
    </message>
    <message>
        <source>Визитов: </source>
        <translation>Visits: </translation>
    </message>
    <message>
        <source>Передать диалог</source>
        <translation>Transfer chat</translation>
    </message>
    <message>
        <source>Блок</source>
        <translation>Ban</translation>
    </message>
    <message>
        <source>Переписка</source>
        <translation>Conversation</translation>
    </message>
    <message>
        <source>Быстрые фразы</source>
        <translation>Quick phrases</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Имя посетителя</source>
        <translation>Visitor's name</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Комментарий</source>
        <translation>Comment</translation>
    </message>
</context>
<context>
    <name>velmora::ConnectionStrip</name>
    <message>
        <source>Нет связи с сервером с %1</source>
        <translation>No connection to the server since %1</translation>
    </message>
    <message>
        <source>Нет связи с сервером</source>
        <translation>No connection to the server</translation>
    </message>
</context>
<context>
    <name>velmora::DialogsColumn</name>
    <message>
        <source>непрочитанных: %1</source>
        <translation>unread: %1</translation>
    </message>
    <message>
        <source>ждёт ответа %1</source>
        <translation>waiting for an answer %1</translation>
    </message>
    <message>
        <source>Закрыть диалог</source>
        <translation>Close conversation</translation>
    </message>
</context>
<context>
    <name>velmora::FindBar</name>
    <message>
        <source>Найти в диалоге</source>
        <translation>Find in conversation</translation>
    </message>
    <message>
        <source>Предыдущее</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Следующее</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Не найдено</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>velmora::OperatorsPage</name>
    <message>
        <source>Операторы на:</source>
        <translation>Operators on:</translation>
    </message>
    <message>
        <source>Отдел:</source>
        <translation>Department:</translation>
    </message>
</context>
<context>
    <name>velmora::PreferencesWindow</name>
    <message>
        <source>Не напоминать</source>
        <translation>Don&apos;t remind</translation>
    </message>
    <message>
        <source>Через 30 секунд</source>
        <translation>After 30 seconds</translation>
    </message>
    <message>
        <source>Через 1 минуту</source>
        <translation>After 1 minute</translation>
    </message>
    <message>
        <source>Через 2 минуты</source>
        <translation>After 2 minutes</translation>
    </message>
    <message>
        <source>Через %1 минут</source>
        <translation>After %1 minutes</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Звуковой сигнал</source>
        <translation>Chime</translation>
    </message>
    <message>
        <source>Уведомления на рабочем столе</source>
        <translation>Desktop notifications</translation>
    </message>
    <message>
        <source>Ctrl+Enter</source>
        <translation>Ctrl+Enter</translation>
    </message>
    <message>
        <source>Enter (Shift+Enter - новая строка)</source>
        <translation>Enter (Shift+Enter: new line)</translation>
    </message>
    <message>
        <source>Громкость</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Напомнить об ожидающем посетителе</source>
        <translation>Remind of a waiting visitor</translation>
    </message>
    <message>
        <source>Отправка сообщения</source>
        <translation>Send with</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Проверять орфографию</source>
        <translation>Check spelling</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>Английский</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Словари</source>
        <translation>Dictionaries</translation>
    </message>
    <message>
        <source>русский</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>английский</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Словарь не найден: %1. Без него слова не подчёркиваются.</source>
        <translation>Dictionary not found: %1. Without it words are not underlined.</translation>
    </message>
    <message>
        <source>Запускать при входе в систему</source>
        <translation>Start when I log in</translation>
    </message>
</context>
<context>
    <name>velmora::ReplyPicker</name>
    <message>
        <source>Быстрые ответы: поиск</source>
        <translation>Quick replies: search</translation>
    </message>
    <message>
        <source>Поиск быстрого ответа</source>
        <translation>Search for a quick reply</translation>
    </message>
    <message>
        <source>Быстрые ответы</source>
        <translation>Quick replies</translation>
    </message>
    <message>
        <source>Быстрых ответов нет: их можно добавить в настройках</source>
        <translation>No quick replies yet: add them in Settings</translation>
    </message>
    <message>
        <source>Ничего не найдено</source>
        <translation>Nothing found</translation>
    </message>
</context>
<context>
    <name>velmora::SignInScreen</name>
    <message>
        <source>Пользователь не найден!</source>
        <translation>User not found!</translation>
    </message>
    <message>
        <source>Системное хранилище паролей недоступно: пароль не будет запомнен.</source>
        <translation>The system password store is unavailable: the password will not be remembered.</translation>
    </message>
</context>
<context>
    <name>velmora::SitesPage</name>
    <message>
        <source>Добавленные сайты:</source>
        <translation>Your sites:</translation>
    </message>
    <message>
        <source>Удалить сайт</source>
        <translation>Remove site</translation>
    </message>
    <message>
        <source>Удалить сайт %1?</source>
        <translation>Remove site %1?</translation>
    </message>
</context>
<context>
    <name>velmora::TForm4</name>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Выход</source>
        <comment>tray: ends the program</comment>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Главная</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Операторы</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>Посетители</source>
        <translation>Visitors</translation>
    </message>
    <message>
        <source>Выход</source>
        <comment>left column: signs out</comment>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>ДИАЛОГИ</source>
        <translation>CHATS</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>velmora::TForm6</name>
    <message>
        <source>Входящее сообщение</source>
        <translation>Incoming message</translation>
    </message>
    <message>
        <source>сообщение</source>
        <translation>message</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>velmora::TForm7</name>
    <message>
        <source>IP пользователя:</source>
        <translation>Visitor IP:</translation>
    </message>
    <message>
        <source>Откуда пришёл:</source>
        <translation>Came from:</translation>
    </message>
    <message>
        <source>Куда пришёл:</source>
        <translation>Came to:</translation>
    </message>
    <message>
        <source>Просматривает:</source>
        <translation>Viewing:</translation>
    </message>
    <message>
        <source>На сайте:</source>
        <translation>Time on site:</translation>
    </message>
    <message>
        <source>Просмотрено страниц: </source>
        <translation>Pages viewed: </translation>
    </message>
    <message>
        <source>Визитов: </source>
        <translation>Visits: </translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Имя посетителя</source>
        <translation>Visitor's name</translation>
    </message>
    <message>
        <source>Комментарий</source>
        <translation>Comment</translation>
    </message>
</context>
<context>
    <name>velmora::TForm8</name>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Запомнить</source>
        <translation>Remember</translation>
    </message>
    <message>
        <source>Демо: %1 / %2</source>
        <translation>Demo: %1 / %2</translation>
    </message>
</context>
<context>
    <name>velmora::VisitorsPage</name>
    <message>
        <source>Клиент</source>
        <translation>Visitor</translation>
    </message>
    <message>
        <source>Просматривает</source>
        <translation>Viewing</translation>
    </message>
    <message>
        <source>На сайте</source>
        <translation>On site</translation>
    </message>
    <message>
        <source>Оператор</source>
        <translation>Operator</translation>
    </message>
</context>
</TS>
