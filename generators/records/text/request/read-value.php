<?php
Request::val({{FIELD}}, {{DEFAULT}})
