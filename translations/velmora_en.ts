<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>ChatPage</name>
    <message>
        <source>Пользователь набирает сообщение...</source>
        <translation>The visitor is typing...</translation>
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
</context>
<context>
    <name>velmora::TForm8</name>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>укук</source>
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
