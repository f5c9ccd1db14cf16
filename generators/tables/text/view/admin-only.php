<?php
(getLoggedAdmin() !== false)
